/*
 * Registers a driver op that finds the quiz panel through the main screen's bound fields, slides
 * it in and starts question 0. It throws a DriverError when the panel, its QuizManager or the
 * manager's data is absent.
 */
#include "quiz/QuizDriverOps.h"

#include <vector>

#include "core/QuickData.h"
#include "core/QuickUtil.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/driver/Driver.h"
#include "engine/ui/PanelSlide.h"
#include "quiz/QuizManager.h"

void RegisterQuizDriverOps(engine::Driver& driver) {
    driver.RegisterOp("quiz_enter", [](engine::DriverRequest& req, engine::DriverReply& reply) {
        std::vector<engine::GameObject*> panel;
        if (!req.engine.MainScreen().Fields().Get("QuizManager", "quizPanel", panel) || panel.empty() ||
            panel.front() == nullptr) {
            throw engine::DriverError("this screen has no quiz");
        }
        auto* quiz = panel.front()->GetComponent<QuizManager>();
        if (quiz == nullptr || quiz->data == nullptr) {
            throw engine::DriverError("the quiz panel has no QuizManager");
        }
        engine::ActivePanel(*panel.front(), true, core::QuickUtil::Positions(*quiz->data));
        // The second argument is only the delay before the start; the countdown's length comes
        // from quizDuration inside StartQuiz.
        quiz->StartQuiz(0, quiz->data->duration);
        reply.Bool("started", true);
    });
}
