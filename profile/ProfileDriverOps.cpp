/*
 * Lets a test driver play the player's part for three headless fakes: an image picker, an image
 * cropper and a share sheet. RegisterProfilePluginOps ties three op names to handlers. Each
 * handler fetches its fake from ProfilePlatform, applies what the request carries and then writes
 * the fake's state into the reply, so a request with nothing to apply is a plain query. The picker
 * and cropper must already be open to be answered, while the share sheet's answer is set ahead of
 * the share.
 */
#include "profile/ProfileDriverOps.h"

#include <string>

#include "profile/ProfilePlatform.h"

namespace {

void PickerOp(engine::DriverRequest& request, engine::DriverReply& reply) {
    engine::FakeImagePicker& picker = ProfilePlatform::FakePicker();
    const bool cancel = request.Has("cancel") && request.Bool("cancel");
    // A cancel wins over a path sent with it: the path stays unset and the picker gets the empty
    // optional as its answer. With "cancel":false and no path the request just reads the state.
    if (request.Has("path") || cancel) {
        std::optional<std::string> path;
        if (!cancel) path = request.String("path");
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
    // The cast drops the fraction toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
    return static_cast<int>(array[i].GetDouble());
}

void CropperOp(engine::DriverRequest& request, engine::DriverReply& reply) {
    engine::FakeImageCropper& cropper = ProfilePlatform::FakeCropper();
    const std::optional<std::string> result = request.OptionalString("result");
    if (result && *result != "ok" && *result != "cancel") {
        throw engine::DriverError("result must be \"ok\" or \"cancel\", not \"" + *result + "\"");
    }
    const auto select = [&](const engine::PixelRect& wanted) {
        if (!cropper.IsOpen()) throw engine::DriverError("the cropper is not open");
        const auto used = cropper.Select(wanted);
        reply.Floats("used", {static_cast<float>(used->x), static_cast<float>(used->y), static_cast<float>(used->width),
                              static_cast<float>(used->height)});
    };
    // A selection is looked at before the result, so a request with both "select" and "cancel"
    // selects and does not cancel.
    if (request.Has("select")) {
        const rapidjson::Value& s = request.Value("select");
        if (!s.IsArray() || s.Size() != 4) throw engine::DriverError("select must hold four numbers [x,y,w,h]");
        select(engine::PixelRect{IntAt(s, 0), IntAt(s, 1), IntAt(s, 2), IntAt(s, 3)});
    } else if (result == "ok") {
        // The whole picture, which the aspect range then cuts about its centre.
        const engine::Texture* image = cropper.Image();
        select(engine::PixelRect{0, 0, image ? image->width : 0, image ? image->height : 0});
    } else if (result == "cancel") {
        if (!cropper.Cancel()) throw engine::DriverError("the cropper is not open");
    }
    // Read after the answer was applied, so "open" tells whether the cropper is still open now.
    reply.Bool("open", cropper.IsOpen());
    reply.Bool("oval", cropper.lastOptions.ovalSelection);
    reply.Bool("autoZoom", cropper.lastOptions.autoZoom);
    reply.Number("minAspect", cropper.lastOptions.minAspectRatio);
    reply.Number("maxAspect", cropper.lastOptions.maxAspectRatio);
    const engine::Texture* image = cropper.Image();
    reply.Floats("image",
                 {image ? static_cast<float>(image->width) : 0.0f, image ? static_cast<float>(image->height) : 0.0f});
    reply.Int("shows", cropper.shows);
}

void ShareOp(engine::DriverRequest& request, engine::DriverReply& reply) {
    engine::FakeShareSheet& share = ProfilePlatform::FakeShare();
    // A value left out of the request keeps what the sheet already holds.
    if (auto result = request.OptionalString("result")) share.result = *result;
    if (auto target = request.OptionalString("target")) share.target = *target;
    reply.String("result", share.result);
    reply.String("target", share.target);
    reply.Strings("shared", share.shared);
}

}  // namespace

void RegisterProfilePluginOps(engine::Driver& driver) {
    driver.RegisterOp("picker", PickerOp);
    driver.RegisterOp("crop", CropperOp);
    driver.RegisterOp("share_sheet", ShareOp);
}
