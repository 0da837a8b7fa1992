#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ui/Material.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

// How often a highlight's loop changes what is drawn: a swell of a tenth over half a second
// reads as smooth at this rate, and costs a fraction of the frame rate.
inline constexpr float kStepsPerSecond = 20;

// Swells its object by 0.1 on each axis and back, for ever, to draw the eye.
class QuickPingPong : public engine::Behaviour {
public:
    QuickPingPong() = default;
    QuickPingPong(const QuickPingPong& o) : Behaviour(o), m_time(o.m_time) {}
    VANDREL_CLONEABLE(QuickPingPong)

    float m_time = 0.5f;  // seconds per half cycle
    engine::GameObject* m_trans = nullptr;

    void Start() override;
    void MyPingPong(engine::Vec3 from, engine::Vec3 to);
};

// Flashes the glow (underlay) of every label of one font: a driver transform swings between
// scale 0 and 1, and at the start of each leg its x scale becomes the font material's dilation.
class QuickTextUnderlayPingPong : public engine::Behaviour {
public:
    QuickTextUnderlayPingPong() = default;
    QuickTextUnderlayPingPong(const QuickTextUnderlayPingPong& o)
        : Behaviour(o), m_time(o.m_time), m_trans(o.m_trans), richFontAsset(o.richFontAsset) {}
    VANDREL_CLONEABLE(QuickTextUnderlayPingPong)

    float m_time = 0.5f;
    engine::GameObject* m_trans = nullptr;  // set with the screen; its own object when left empty
    std::string richFontAsset;
    std::shared_ptr<engine::Material> _richMaterial;
    float t = 0;

    void Start() override;
    void OnDestroy() override;
    void MyPingPong(engine::Vec3 from, engine::Vec3 to);

private:
    // The driver transform may outlive this behaviour: its tween's completion checks this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
