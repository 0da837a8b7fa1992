#include "screens/AnimatorStateView.h"

#include "engine/Time.h"

namespace screens {

AnimatorStateView* AnimatorStateView::AddTo(engine::GameObject* object, const std::string& idle,
                                            const std::string& shown) {
  auto* animator = object->AddComponent<engine::Animator>();
  animator->AddState(idle);
  animator->AddState(shown);
  animator->AddTransition(idle, shown, "On");
  animator->AddTransition(shown, idle, "Off");
  animator->SetDefaultState(idle);
  auto* view = object->AddComponent<AnimatorStateView>();
  view->animator = animator;
  view->idleState = idle;
  return view;
}

void AnimatorStateView::Update() {
  if (animator == nullptr || body == nullptr) return;
  const bool shown = !animator->IsInState(idleState);
  if (body->ActiveSelf() != shown) body->SetActive(shown);
  if (!shown) {
    shownFor = 0;
    return;
  }
  shownFor += engine::Time::deltaTime;
  if (autoHideSeconds > 0 && shownFor >= autoHideSeconds) {
    shownFor = 0;
    animator->SetTrigger("Off");
  }
}

}  // namespace screens
