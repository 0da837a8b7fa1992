#pragma once

#include "engine/driver/Driver.h"

// The driver's answers for the headless picker, cropper and share sheet (docs/driver.md):
//   {"op":"picker"}                            what is open: {"open":B,"title":T,"maxSize":N,"shows":N}
//   {"op":"picker","path":PATH}                the player picks the file at PATH
//   {"op":"picker","cancel":true}              the player closes the picker
//   {"op":"crop"}                              {"open":B,"oval":B,"autoZoom":B,"minAspect":F,"maxAspect":F,
//                                               "image":[W,H],"shows":N}
//   {"op":"crop","result":"ok"}                the largest selection the aspect range allows; answers "used"
//   {"op":"crop","select":[X,Y,W,H]}           the player's selection in picture pixels; answers "used"
//   {"op":"crop","result":"cancel"}
//   {"op":"share_sheet","result":R,"target":T} how the next shares answer; {"shared":[texts],…}
// Answering a picker or cropper that is not open is an error. The answers run their callbacks at
// once; follow with a step or settle for what they start.
void RegisterProfilePluginOps(engine::Driver& driver);
