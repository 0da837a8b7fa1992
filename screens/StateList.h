#pragma once

#include <array>
#include <string_view>

namespace screens {

// India's states and union territories, as the sign-up form offers them (alphabetical).
inline constexpr std::array<std::string_view, 36> kIndianStates = {
    "Andaman and Nicobar Islands",
    "Andhra Pradesh",
    "Arunachal Pradesh",
    "Assam",
    "Bihar",
    "Chandigarh",
    "Chhattisgarh",
    "Dadra and Nagar Haveli and Daman and Diu",
    "Delhi",
    "Goa",
    "Gujarat",
    "Haryana",
    "Himachal Pradesh",
    "Jammu and Kashmir",
    "Jharkhand",
    "Karnataka",
    "Kerala",
    "Ladakh",
    "Lakshadweep",
    "Madhya Pradesh",
    "Maharashtra",
    "Manipur",
    "Meghalaya",
    "Mizoram",
    "Nagaland",
    "Odisha",
    "Puducherry",
    "Punjab",
    "Rajasthan",
    "Sikkim",
    "Tamil Nadu",
    "Telangana",
    "Tripura",
    "Uttar Pradesh",
    "Uttarakhand",
    "West Bengal",
};

// Geometry of the list: item i lies on the marker exactly when the list's vertical normalised
// position is 1 - i / (count - 1), so every item can be scrolled onto the selection line.
inline constexpr float kStateItemHeight = 100;
inline constexpr float kStateViewportHeight = 900;
inline constexpr float kStateViewportWidth = 820;

constexpr float StateScrollPosition(std::size_t index) {
    return 1.0f - static_cast<float>(index) / static_cast<float>(kIndianStates.size() - 1);
}

}  // namespace screens
