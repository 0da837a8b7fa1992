#pragma once

#include <string>
#include <vector>

namespace vserver {

struct Question {
    int id;
    std::string name;
    std::string options[3];
    int answer;  // 1..3
    std::string nameHindi;
    std::string optionsHindi[3];
};

// The quiz bank, in English and Unicode Hindi. Arithmetic questions keep their operators in the
// Hindi text; the client shows those unconverted.
class QuestionBank {
public:
    static const std::vector<Question>& All();
};

}  // namespace vserver
