#pragma once

#include "engine/driver/Driver.h"

// The driver's answers for the headless picker, cropper and share sheet (docs/driver-additions.md):
//   {"op":"image_picker"}                      what is open: {"open":B,"title":T,"maxSize":N,"shows":N}
//   {"op":"image_picker","pick":PATH}          the player picks the file at PATH
//   {"op":"image_picker","cancel":true}        the player closes the picker
//   {"op":"cropper"}                           {"open":B,"oval":B,"autoZoom":B,"minAspect":F,"maxAspect":F,
//                                               "image":[W,H],"shows":N}
//   {"op":"cropper","select":[X,Y,W,H]}        the player's selection in picture pixels; answers "used"
//   {"op":"cropper","cancel":true}
//   {"op":"share_sheet","result":R,"target":T} how the next shares answer; {"shared":[texts],…}
// Answering a picker or cropper that is not open is an error. The answers run their callbacks at
// once; follow with a step or settle for what they start.
void RegisterProfilePluginOps(engine::Driver& driver);
