/*
 * Builds the address and page texts for a video, converts a layout rectangle into a web view
 * frame, and reacts to the message a page posts when its video ends. The functions hold no state:
 * the caller supplies the folder, the id, the log and the view. Ids and base addresses are joined
 * in unchanged, so they must already be fit for a URL.
 */
#include "engage/VideoPages.h"

#include "engine/GameObject.h"
#include "engine/services/Log.h"

namespace videopages {

std::string ViewerAddress(const std::string& assetsDir, const std::string& videoId, bool autoPlay, bool showInfo) {
    std::string dir = assetsDir;
    if (!dir.empty() && dir.front() != '/') dir = "/" + dir;
    return "file://" + dir + "/web/YoutubeViewer.html?v=" + videoId + "&autoplay=" + (autoPlay ? "1" : "0") +
           "&info=" + (showInfo ? "1" : "0");
}

// Nothing is put between embedBase and videoId, so the base must bring its own closing slash.
std::string EmbedHtml(const std::string& embedBase, const std::string& videoId) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;height:100%;background:#000}"
           "iframe{border:0;width:100%;height:100%}</style></head><body><iframe src=\"" +
           embedBase + videoId +
           "?autoplay=1&playsinline=1\" allow=\"autoplay; encrypted-media; fullscreen\" allowfullscreen></iframe>"
           "</body></html>";
}

std::string EmbedHtml2(const std::string& embedBase, const std::string& videoId) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;height:100%;background:#000}"
           "iframe{border:0;width:100%;height:100%}</style></head><body><iframe width=\"560\" height=\"315\" src=\"" +
           embedBase + videoId +
           "?controls=1\" allow=\"encrypted-media; fullscreen\" allowfullscreen></iframe></body></html>";
}

engine::WebViewFrame FrameOf(const engine::GameObject& rect) {
    const engine::Rect r = rect.rect.ScreenRect();
    return {r.min.x, r.min.y, r.Width(), r.Height()};
}

void OnVideoMessage(engine::Log& log, engine::WebView& view, const engine::WebViewMessage& message) {
    if (message.path != "video-over") return;
    // A message without a score is logged with an empty value, which is not "1", so the page is
    // left as it is.
    const auto score = message.args.find("score");
    const std::string value = score != message.args.end() ? score->second : std::string();
    log.Info("Your final score is: " + value);
    if (value == "1") view.Reload();
}

}  // namespace videopages
