#pragma once

namespace engine {
class Driver;
}  // namespace engine

// The driver's `quiz_enter` op: what entering the quiz from the number-draw settings does to the
// quiz (its panel slides in, the first question starts after the slide), so QA and the window
// tests can reach the quiz on its own.
void RegisterQuizDriverOps(engine::Driver& driver);
