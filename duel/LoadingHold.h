#pragma once

#include "engine/GameObject.h"

// Holds the shell's loading overlay up for one server call; it comes down however the call's
// task ends (answered, failed, or the task stopped by a reload).
class LoadingHold {
 public:
  explicit LoadingHold(engine::GameObject* overlay) : overlay_(overlay) {
    if (overlay_ != nullptr) overlay_->SetActive(true);
  }
  ~LoadingHold() {
    if (overlay_ != nullptr) overlay_->SetActive(false);
  }
  LoadingHold(const LoadingHold&) = delete;
  LoadingHold& operator=(const LoadingHold&) = delete;

 private:
  engine::GameObject* overlay_;
};
