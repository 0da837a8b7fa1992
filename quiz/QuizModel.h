#pragma once

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

// One question panel of the quiz as authored with the screen.
struct QuizModel {
    engine::Label* question = nullptr;
    std::vector<engine::Button*> options;  // in the order Option1, Option2, Option3
    int correctOptionIndex = 0;
    bool judgedByServer = false;  // the server sent no answer key: it judges each answer
    bool isAnswered = false;
};
