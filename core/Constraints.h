#pragma once

#include <string>

namespace core {

// Server paths (they follow serviceBaseURL) and the deployment's web pages.
// The paths are fixed; the addresses come from the settings file at start.
class Constraints {
public:
    static constexpr const char* userBaseURL = "/admin/api/user/";
    static constexpr const char* quizQuestionsURL = "/admin/api/Question/GetQuestion";
    static constexpr const char* winningNumbersURL = "/admin/api/WinningNumber/";
    static constexpr const char* userNumbersURL = "/admin/api/UserNumber/";
    static constexpr const char* transactionURL = "/admin/api/Transaction/";
    static constexpr const char* getCoinsURL = "/admin/api/Transaction/GetMyCoinTransactions/";
    static constexpr const char* setCoinsURL = "/admin/api/Transaction/AddCoinTransaction";
    static constexpr const char* getJackpotURL = "/admin/api/jackpot/GetTodayJackpot";
    static constexpr const char* authTokenURL = "/admin/api/user/IsValidToken";
    static constexpr const char* submitQuizURL = "/admin/api/UserNumber/SubmitQuiz";
    static constexpr const char* answerQuestionURL = "/admin/api/UserNumber/AnswerQuestion";
    static constexpr const char* getResultTimeURL = "/admin/api/User/getRemainingTime";
    static constexpr const char* getMyTransactionsURL = "/admin/api/Transaction/GetMyCoins";
    static constexpr const char* getTransactionElementDetail = "/admin/api/UserNumber/GetDetail/";
    static constexpr const char* getWinnerListURL = "/admin/api/Transaction/GetWinner";
    static constexpr const char* getMinimumVersion = "/admin/api/User/getMinimumVersion";
    static constexpr const char* createContestURL = "/admin/api/Contest/ContestCreate";
    static constexpr const char* saveContestURL = "/admin/api/Contest/SaveContest";
    static constexpr const char* getGifURL = "/admin/api/Add/GetUrl";
    static constexpr const char* paymentTicketURL = "/admin/api/Payment/GetTicket";

    // Deployment settings, filled from the settings file (and --server).
    static inline std::string serviceBaseURL;
    // The player's own settings.json, where a server typed in at first start is kept ("" headless
    // tests without a config folder).
    static inline std::string playerSettingsFile;
    static inline std::string privacyPolicyURL;
    static inline std::string tncURL;
    static inline std::string advisoryURL;
    static inline std::string refundPolicyURL;
    static inline std::string faqURL;
    static inline std::string storeURL;
    static inline std::string vandrelMainURL;
    static inline std::string pushTopic = "TestTopic";  // the deployment's push topic
    static inline std::string pemmoMainURL;
    static inline std::string howToVideoId;
};

}  // namespace core
