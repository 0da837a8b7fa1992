#pragma once

namespace engine {

class Screen;

// Draws the screen at the end of a frame. The window's front end implements it.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(const Screen& screen) = 0;
};

// Headless: draws nothing.
class NullRenderer final : public Renderer {
public:
    void Render(const Screen&) override {}
};

}  // namespace engine
