#include "engage/QuickPingPong.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/FontMaterials.h"

void QuickPingPong::Start() {
    m_trans = gameObject;
    const engine::Vec3 from = m_trans->localScale;
    MyPingPong(from, from + engine::Vec3{0.1f, 0.1f, 0.1f});
}

void QuickPingPong::MyPingPong(engine::Vec3 from, engine::Vec3 to) {
    // The tween dies with the object (the screen kills an object's tweens when it goes), and the
    // completion names only this behaviour, which goes with it.
    engine::Tweens::Scale(*m_trans, to, m_time).SetStepsPerSecond(kStepsPerSecond).OnComplete([this, from, to] {
        MyPingPong(to, from);
    });
}

void QuickTextUnderlayPingPong::Start() {
    if (m_trans == nullptr) m_trans = gameObject;
    _richMaterial = engine::FontMaterials::Shared(richFontAsset);
    MyPingPong({0, 0, 0}, {1, 1, 1});
}

void QuickTextUnderlayPingPong::OnDestroy() { *alive_ = false; }

void QuickTextUnderlayPingPong::MyPingPong(engine::Vec3 from, engine::Vec3 to) {
    engine::Tweens::Scale(*m_trans, to, m_time)
        .SetStepsPerSecond(kStepsPerSecond)
        .OnComplete([this, alive = alive_, from, to] {
            if (*alive) MyPingPong(to, from);
        });
    _richMaterial->SetFloat("_UnderlayDilate", m_trans->localScale.x);
    _richMaterial->SetFloat("_UnderlaySoftness", 1);
}
