#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace core {

// Marks a settings field with the names the authoring tools offer as its choices. It has no
// effect at run time; keep one beside the field it describes:
//   static inline const QuickAtributes kGameNames{"None", "Morvale", "AasPaas", "ByPaas"};
struct QuickAtributes {
    std::vector<std::string> names;
    QuickAtributes(std::initializer_list<std::string> list) : names(list) {}
    explicit QuickAtributes(std::vector<std::string> list) : names(std::move(list)) {}
};

}  // namespace core
