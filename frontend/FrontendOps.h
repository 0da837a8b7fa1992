#pragma once

namespace engine {
class Driver;
}

namespace frontend {

class Frontend;

// The driver ops a window adds to the automation protocol:
//   {"op":"screenshot","path":P}  writes a PNG of the current frame; answers path, width, height
//   {"op":"sdl_push","events":[...]}  puts real SDL input events into SDL's queue: "click",
//     "mousedown", "mouseup", "mousemove" (with "target":T or "at":[x,y] in reference units),
//     "text" (with "text"), "key" (with "key": backspace, return, escape or space)
//   {"op":"frame_times","frames":N}  runs N frames; answers "milliseconds": the CPU time of each
// and answers "sounds" and "music" from the window's audio backend.
class FrontendOps {
public:
    static void Register(Frontend& frontend, engine::Driver& driver);
};

}  // namespace frontend
