#include "profile/ProfileDriverOps.h"

#include <string>

#include "profile/ProfilePlatform.h"

namespace {

void PickerOp(engine::DriverRequest& request, engine::DriverReply& reply) {
  engine::FakeImagePicker& picker = ProfilePlatform::FakePicker();
  const bool cancel = request.Has("cancel") && request.Bool("cancel");
  if (request.Has("pick") || cancel) {
    std::optional<std::string> path;
    if (!cancel) path = request.String("pick");
    if (!picker.IsOpen()) throw engine::DriverError("the image picker is not open");
    picker.Answer(std::move(path));
  }
  reply.Bool("open", picker.IsOpen());
  reply.String("title", picker.lastTitle);
  reply.Int("maxSize", picker.lastMaxSize);
  reply.Int("shows", picker.shows);
}

int IntAt(const rapidjson::Value& array, rapidjson::SizeType i) {
  if (!array[i].IsNumber()) throw engine::DriverError("select must hold four numbers [x,y,w,h]");
  return static_cast<int>(array[i].GetDouble());
}

void CropperOp(engine::DriverRequest& request, engine::DriverReply& reply) {
  engine::FakeImageCropper& cropper = ProfilePlatform::FakeCropper();
  if (request.Has("select")) {
    const rapidjson::Value& s = request.Value("select");
    if (!s.IsArray() || s.Size() != 4) throw engine::DriverError("select must hold four numbers [x,y,w,h]");
    const engine::PixelRect wanted{IntAt(s, 0), IntAt(s, 1), IntAt(s, 2), IntAt(s, 3)};
    if (!cropper.IsOpen()) throw engine::DriverError("the cropper is not open");
    const auto used = cropper.Select(wanted);
    reply.Floats("used", {static_cast<float>(used->x), static_cast<float>(used->y), static_cast<float>(used->width),
                          static_cast<float>(used->height)});
  } else if (request.Has("cancel") && request.Bool("cancel")) {
    if (!cropper.Cancel()) throw engine::DriverError("the cropper is not open");
  }
  reply.Bool("open", cropper.IsOpen());
  reply.Bool("oval", cropper.lastOptions.ovalSelection);
  reply.Bool("autoZoom", cropper.lastOptions.autoZoom);
  reply.Number("minAspect", cropper.lastOptions.minAspectRatio);
  reply.Number("maxAspect", cropper.lastOptions.maxAspectRatio);
  const engine::Texture* image = cropper.Image();
  reply.Floats("image", {image ? static_cast<float>(image->width) : 0.0f, image ? static_cast<float>(image->height) : 0.0f});
  reply.Int("shows", cropper.shows);
}

void ShareOp(engine::DriverRequest& request, engine::DriverReply& reply) {
  engine::FakeShareSheet& share = ProfilePlatform::FakeShare();
  if (auto result = request.OptionalString("result")) share.result = *result;
  if (auto target = request.OptionalString("target")) share.target = *target;
  reply.String("result", share.result);
  reply.String("target", share.target);
  reply.Strings("shared", share.shared);
}

}  // namespace

void RegisterProfilePluginOps(engine::Driver& driver) {
  driver.RegisterOp("image_picker", PickerOp);
  driver.RegisterOp("cropper", CropperOp);
  driver.RegisterOp("share_sheet", ShareOp);
}
