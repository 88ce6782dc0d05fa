// The component's published constants (texts 23001 to 24999 of the string
// table, prefix "kXL"): the text ranges of the groups, reading a constant
// parameter given by value or by name, and returning a constant result.
//
// A constant text reads "[Group~]Name:value:Name:help". Inside a group the
// text ids and the values are consecutive, so in a group whose values start
// at 1 the constant with value v has text id (first text id - 1 + v).
#pragma once

#include <cstdint>

namespace ledgerline::host {

class HostValue;

inline constexpr std::uint32_t ConstantPrefixTextId = 23000;
inline constexpr std::uint32_t FirstConstantTextId = 23001;
inline constexpr std::uint32_t LastConstantTextId = 24999;

// The text ids of one group, as properties declare them and setters read them.
struct ConstantRange {
    std::uint32_t first;
    std::uint32_t last;

    // Text id of the constant with host value v (groups whose values start at 1).
    constexpr std::uint32_t textIdOf(std::int32_t value) const {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(first) - 1 + value);
    }
};

inline constexpr ConstantRange PaperConstants{23050, 23091};
inline constexpr ConstantRange CellTypeConstants{23100, 23106};
inline constexpr ConstantRange CellErrorConstants{23107, 23114};
// Colours that can be given by name: ColorTooltip and ColorAuto (23208,
// 23209) are published but only accepted by value.
inline constexpr ConstantRange ColorConstants{23150, 23207};
inline constexpr ConstantRange NumFormatConstants{23250, 23285};
inline constexpr ConstantRange AlignHConstants{23300, 23307};
inline constexpr ConstantRange AlignVConstants{23350, 23354};
inline constexpr ConstantRange BorderStyleConstants{23400, 23413};
inline constexpr ConstantRange BorderDiagonalConstants{23450, 23453};
inline constexpr ConstantRange FillPatternConstants{23500, 23518};
inline constexpr ConstantRange ScriptConstants{23550, 23552};
inline constexpr ConstantRange UnderlineConstants{23600, 23604};

// The value of a constant parameter: an integer or constant value as it is;
// otherwise the value's text is a constant name (exact, case-sensitive,
// without the prefix) defined by a text of the range. -1 when no text of the
// range defines the name.
std::int32_t readConstant(const HostValue& value, ConstantRange range);

// Makes the value the host constant named by the prefix text (when
// prefixTextId is above 0) and the name of constant text `textId`. A text id
// without text gives the bare prefix.
void setConstant(HostValue& value, std::uint32_t textId, std::uint32_t prefixTextId = ConstantPrefixTextId);

}  // namespace ledgerline::host
