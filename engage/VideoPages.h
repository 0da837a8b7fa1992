#pragma once

#include <string>

#include "engine/services/WebView.h"

namespace engine {
class GameObject;
class Log;
}  // namespace engine

// What the video managers share: the player page's address and texts, the frame of a layout
// rectangle, and the handler of the page's "video-over" message.
namespace videopages {

// "file://…/web/YoutubeViewer.html?v=ID&autoplay=1&info=1": the packaged page, told which video.
std::string ViewerAddress(const std::string& assetsDir, const std::string& videoId, bool autoPlay, bool showInfo);
// The page texts that embed the video straight from the service: the first full-size with
// auto-play, the second 560 × 315 with controls, stretched to the page.
std::string EmbedHtml(const std::string& embedBase, const std::string& videoId);
std::string EmbedHtml2(const std::string& embedBase, const std::string& videoId);

engine::WebViewFrame FrameOf(const engine::GameObject& rect);

// Only "video-over" is handled: the score is logged, and "1" plays the page again.
void OnVideoMessage(engine::Log& log, engine::WebView& view, const engine::WebViewMessage& message);

}  // namespace videopages
