// The rows Omnis is given for the component's object classes, their
// methods (with parameters) and properties, and the static methods. Method
// and property ids equal the ids of their name texts in the string table.
#include "host/ClassTables.h"

namespace ledgerline::host {

namespace {

using omnis::TypeBinary;
using omnis::TypeBoolean;
using omnis::TypeCharacter;
using omnis::TypeConstant;
using omnis::TypeInteger;
using omnis::TypeList;
using omnis::TypeNotDeclared;
using omnis::TypeNumber;
using omnis::TypeObject;
using omnis::TypeRow;

// One row per object class: the class id, then a value that differs for each class (1002 to 1006),
// 0, and 1001, which all five rows share. The class ids here are the ones methodRows and
// propertyRows switch on; a class missing from those switches gets empty tables.
constexpr ObjectClassRow kObjectClasses[] = {
    {ClassWorkbook, 1002, 0, 1001},
    {ClassWorksheet, 1003, 0, 1001},
    {ClassCell, 1004, 0, 1001},
    {ClassFont, 1005, 0, 1001},
    {ClassFormat, 1006, 0, 1001},
};

// The component's only static method, 1901, takes no parameters, so its count is 0 and its pointer
// null, and its result type is TypeNotDeclared.
constexpr MethodRow kStaticMethods[] = {
    {1901, 1901, TypeNotDeclared, 0, nullptr, 0, 0},
};

// Parameter arrays are named after the method id whose row points at them. Each row holds a value
// that runs on consecutively through a class's arrays (2900 to 2929 here), then the Omnis type,
// the flags (0 for a required parameter passed by value), and 0. This one parameter is optional,
// so method 2000 may be called bare.
constexpr ParamRow kWorkbook2000Params[] = {
    {2900, TypeInteger, omnis::ParamOptional, 0},
};
constexpr ParamRow kWorkbook2001Params[] = {
    {2901, TypeCharacter, 0, 0},
};
constexpr ParamRow kWorkbook2002Params[] = {
    {2902, TypeCharacter, 0, 0},
};
// Binary then Number, both passed by value.
constexpr ParamRow kWorkbook2003Params[] = {
    {2903, TypeBinary, 0, 0},
    {2904, TypeNumber, 0, 0},
};
// The same types as 2003's but with ParamByReference, so method 2004 can hand values back through
// both arguments rather than only reading them.
constexpr ParamRow kWorkbook2004Params[] = {
    {2905, TypeBinary, omnis::ParamByReference, 0},
    {2906, TypeNumber, omnis::ParamByReference, 0},
};
constexpr ParamRow kWorkbook2005Params[] = {
    {2907, TypeCharacter, 0, 0},
    {2908, TypeObject, 0, 0},
};
constexpr ParamRow kWorkbook2006Params[] = {
    {2909, TypeInteger, 0, 0},
};
constexpr ParamRow kWorkbook2007Params[] = {
    {2910, TypeInteger, 0, 0},
};
constexpr ParamRow kWorkbook2008Params[] = {
    {2911, TypeObject, 0, 0},
};
constexpr ParamRow kWorkbook2009Params[] = {
    {2912, TypeObject, 0, 0},
};
constexpr ParamRow kWorkbook2010Params[] = {
    {2913, TypeCharacter, 0, 0},
};
constexpr ParamRow kWorkbook2011Params[] = {
    {2914, TypeInteger, 0, 0},
};
constexpr ParamRow kWorkbook2012Params[] = {
    {2915, TypeInteger, 0, 0},
};
constexpr ParamRow kWorkbook2013Params[] = {
    {2916, TypeInteger, 0, 0},
};
constexpr ParamRow kWorkbook2014Params[] = {
    {2917, TypeCharacter, 0, 0},
};
constexpr ParamRow kWorkbook2015Params[] = {
    {2918, TypeBinary, 0, 0},
    {2919, TypeNumber, 0, 0},
};
// One required List, then three optional parameters. In every array here the optional parameters
// follow all required ones, so they can be left off from the end.
constexpr ParamRow kWorkbook2016Params[] = {
    {2920, TypeList, 0, 0},
    {2921, TypeInteger, omnis::ParamOptional, 0},
    {2922, TypeRow, omnis::ParamOptional, 0},
    {2923, TypeRow, omnis::ParamOptional, 0},
};
// Both parameters are optional, so method 2017 may be called with no arguments.
constexpr ParamRow kWorkbook2017Params[] = {
    {2924, TypeInteger, omnis::ParamOptional, 0},
    {2925, TypeRow, omnis::ParamOptional, 0},
};
constexpr ParamRow kWorkbook2018Params[] = {
    {2926, TypeInteger, 0, 0},
    {2927, TypeCharacter, 0, 0},
    {2928, TypeCharacter, 0, 0},
    {2929, TypeCharacter, 0, 0},
};

// Method rows hold the method id twice, the result type that methodResultType answers, the
// parameter count and the parameter array. In every row the count equals the length of the array
// it points to; for example, 2016 says 4 and kWorkbook2016Params holds 4. Keep the two in step
// when adding a parameter.
constexpr MethodRow kWorkbookMethods[] = {
    {2000, 2000, TypeNotDeclared, 1, kWorkbook2000Params, 0, 0},
    {2001, 2001, TypeBoolean, 1, kWorkbook2001Params, 0, 0},
    {2002, 2002, TypeBoolean, 1, kWorkbook2002Params, 0, 0},
    {2003, 2003, TypeBoolean, 2, kWorkbook2003Params, 0, 0},
    {2004, 2004, TypeBoolean, 2, kWorkbook2004Params, 0, 0},
    {2005, 2005, TypeObject, 2, kWorkbook2005Params, 0, 0},
    {2006, 2006, TypeObject, 1, kWorkbook2006Params, 0, 0},
    {2007, 2007, TypeBoolean, 1, kWorkbook2007Params, 0, 0},
    {2008, 2008, TypeObject, 1, kWorkbook2008Params, 0, 0},
    {2009, 2009, TypeObject, 1, kWorkbook2009Params, 0, 0},
    {2010, 2010, TypeInteger, 1, kWorkbook2010Params, 0, 0},
    {2011, 2011, TypeCharacter, 1, kWorkbook2011Params, 0, 0},
    {2012, 2012, TypeObject, 1, kWorkbook2012Params, 0, 0},
    {2013, 2013, TypeObject, 1, kWorkbook2013Params, 0, 0},
    {2014, 2014, TypeInteger, 1, kWorkbook2014Params, 0, 0},
    {2015, 2015, TypeInteger, 2, kWorkbook2015Params, 0, 0},
    {2016, 2016, TypeBoolean, 4, kWorkbook2016Params, 0, 0},
    {2017, 2017, TypeList, 2, kWorkbook2017Params, 0, 0},
    {2018, 2018, TypeNotDeclared, 4, kWorkbook2018Params, 0, 0},
};

// Property rows hold the property id twice and the type, then flags and further values that are 0
// for every workbook property, so none of them has a constant range.
constexpr PropertyRow kWorkbookProperties[] = {
    {2500, 2500, TypeCharacter, 0, 0, 0, 0},
    {2501, 2501, TypeInteger, 0, 0, 0, 0},
    {2502, 2502, TypeInteger, 0, 0, 0, 0},
    {2503, 2503, TypeInteger, 0, 0, 0, 0},
    {2504, 2504, TypeInteger, 0, 0, 0, 0},
    {2505, 2505, TypeCharacter, 0, 0, 0, 0},
    {2506, 2506, TypeInteger, 0, 0, 0, 0},
    {2507, 2507, TypeBoolean, 0, 0, 0, 0},
};

// Worksheet parameters continue from 3800 to 3862 with no gaps, one array for each method that
// takes any.
constexpr ParamRow kWorksheet3000Params[] = {
    {3800, TypeInteger, 0, 0},
    {3801, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3001Params[] = {
    {3802, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3002Params[] = {
    {3803, TypeInteger, 0, 0},
};
// Three required values (Integer, Integer, Number), then an optional Object and an optional
// Boolean, matching the count of 5 in method 3003's row.
constexpr ParamRow kWorksheet3003Params[] = {
    {3804, TypeInteger, 0, 0},
    {3805, TypeInteger, 0, 0},
    {3806, TypeNumber, 0, 0},
    {3807, TypeObject, omnis::ParamOptional, 0},
    {3808, TypeBoolean, omnis::ParamOptional, 0},
};
constexpr ParamRow kWorksheet3004Params[] = {
    {3809, TypeInteger, 0, 0},
    {3810, TypeNumber, 0, 0},
    {3811, TypeObject, omnis::ParamOptional, 0},
    {3812, TypeBoolean, omnis::ParamOptional, 0},
};
// Two Integers are read in, then four are passed by reference, which method 3005 can fill for the
// caller.
constexpr ParamRow kWorksheet3005Params[] = {
    {3813, TypeInteger, 0, 0},
    {3814, TypeInteger, 0, 0},
    {3815, TypeInteger, omnis::ParamByReference, 0},
    {3816, TypeInteger, omnis::ParamByReference, 0},
    {3817, TypeInteger, omnis::ParamByReference, 0},
    {3818, TypeInteger, omnis::ParamByReference, 0},
};
constexpr ParamRow kWorksheet3006Params[] = {
    {3819, TypeInteger, 0, 0},
    {3820, TypeInteger, 0, 0},
    {3821, TypeInteger, 0, 0},
    {3822, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3007Params[] = {
    {3823, TypeInteger, 0, 0},
    {3824, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3008Params[] = {
    {3825, TypeInteger, 0, 0},
    {3826, TypeBoolean, omnis::ParamOptional, 0},
};
constexpr ParamRow kWorksheet3009Params[] = {
    {3827, TypeInteger, 0, 0},
    {3828, TypeBoolean, omnis::ParamOptional, 0},
};
constexpr ParamRow kWorksheet3010Params[] = {
    {3829, TypeInteger, 0, 0},
    {3830, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3011Params[] = {
    {3831, TypeInteger, 0, 0},
    {3832, TypeInteger, 0, 0},
    {3833, TypeBoolean, omnis::ParamOptional, 0},
};
constexpr ParamRow kWorksheet3012Params[] = {
    {3834, TypeInteger, 0, 0},
    {3835, TypeInteger, 0, 0},
    {3836, TypeBoolean, omnis::ParamOptional, 0},
};
// All four parameters are optional, so method 3013 may be called with anywhere from none to four
// of them.
constexpr ParamRow kWorksheet3013Params[] = {
    {3837, TypeInteger, omnis::ParamOptional, 0},
    {3838, TypeInteger, omnis::ParamOptional, 0},
    {3839, TypeInteger, omnis::ParamOptional, 0},
    {3840, TypeInteger, omnis::ParamOptional, 0},
};
constexpr ParamRow kWorksheet3014Params[] = {
    {3841, TypeInteger, 0, 0},
    {3842, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3015Params[] = {
    {3843, TypeInteger, 0, 0},
    {3844, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3016Params[] = {
    {3845, TypeInteger, 0, 0},
    {3846, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3017Params[] = {
    {3847, TypeInteger, 0, 0},
    {3848, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3018Params[] = {
    {3849, TypeInteger, 0, 0},
    {3850, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3019Params[] = {
    {3851, TypeInteger, 0, 0},
    {3852, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3020Params[] = {
    {3853, TypeInteger, 0, 0},
    {3854, TypeInteger, 0, 0},
    {3855, TypeInteger, 0, 0},
    {3856, TypeInteger, 0, 0},
};
// The next array is 3023's, because methods 3021 and 3022 take no parameters and point at nothing.
constexpr ParamRow kWorksheet3023Params[] = {
    {3857, TypeCharacter, 0, 0},
    {3858, TypeInteger, 0, 0},
    {3859, TypeInteger, 0, 0},
    {3860, TypeInteger, 0, 0},
    {3861, TypeInteger, 0, 0},
};
constexpr ParamRow kWorksheet3024Params[] = {
    {3862, TypeCharacter, 0, 0},
};

// Worksheet methods run from 3000 to 3024 without gaps. Rows with TypeNotDeclared, such as 3010
// and 3018 to 3022, declare no result type.
constexpr MethodRow kWorksheetMethods[] = {
    {3000, 3000, TypeObject, 2, kWorksheet3000Params, 0, 0},
    {3001, 3001, TypeNumber, 1, kWorksheet3001Params, 0, 0},
    {3002, 3002, TypeNumber, 1, kWorksheet3002Params, 0, 0},
    {3003, 3003, TypeBoolean, 5, kWorksheet3003Params, 0, 0},
    {3004, 3004, TypeBoolean, 4, kWorksheet3004Params, 0, 0},
    {3005, 3005, TypeBoolean, 6, kWorksheet3005Params, 0, 0},
    {3006, 3006, TypeBoolean, 4, kWorksheet3006Params, 0, 0},
    {3007, 3007, TypeBoolean, 2, kWorksheet3007Params, 0, 0},
    {3008, 3008, TypeBoolean, 2, kWorksheet3008Params, 0, 0},
    {3009, 3009, TypeBoolean, 2, kWorksheet3009Params, 0, 0},
    {3010, 3010, TypeNotDeclared, 2, kWorksheet3010Params, 0, 0},
    {3011, 3011, TypeBoolean, 3, kWorksheet3011Params, 0, 0},
    {3012, 3012, TypeBoolean, 3, kWorksheet3012Params, 0, 0},
    {3013, 3013, TypeNotDeclared, 4, kWorksheet3013Params, 0, 0},
    {3014, 3014, TypeBoolean, 2, kWorksheet3014Params, 0, 0},
    {3015, 3015, TypeBoolean, 2, kWorksheet3015Params, 0, 0},
    {3016, 3016, TypeBoolean, 2, kWorksheet3016Params, 0, 0},
    {3017, 3017, TypeBoolean, 2, kWorksheet3017Params, 0, 0},
    {3018, 3018, TypeNotDeclared, 2, kWorksheet3018Params, 0, 0},
    {3019, 3019, TypeNotDeclared, 2, kWorksheet3019Params, 0, 0},
    {3020, 3020, TypeNotDeclared, 4, kWorksheet3020Params, 0, 0},
    {3021, 3021, TypeNotDeclared, 0, nullptr, 0, 0},
    {3022, 3022, TypeNotDeclared, 0, nullptr, 0, 0},
    {3023, 3023, TypeBoolean, 5, kWorksheet3023Params, 0, 0},
    {3024, 3024, TypeBoolean, 1, kWorksheet3024Params, 0, 0},
};

// Only 3506 is a constant property; PropertyConstants, with 23050 and 23091, bounds the constants
// it offers. The other rows leave those fields at 0.
constexpr PropertyRow kWorksheetProperties[] = {
    {3500, 3500, TypeInteger, 0, 0, 0, 0},
    {3501, 3501, TypeInteger, 0, 0, 0, 0},
    {3502, 3502, TypeInteger, 0, 0, 0, 0},
    {3503, 3503, TypeInteger, 0, 0, 0, 0},
    {3504, 3504, TypeBoolean, 0, 0, 0, 0},
    {3505, 3505, TypeBoolean, 0, 0, 0, 0},
    {3506, 3506, TypeConstant, omnis::PropertyConstants, 0, 23050, 23091},
    {3507, 3507, TypeBoolean, 0, 0, 0, 0},
    {3508, 3508, TypeBoolean, 0, 0, 0, 0},
    {3509, 3509, TypeInteger, 0, 0, 0, 0},
    {3510, 3510, TypeInteger, 0, 0, 0, 0},
    {3511, 3511, TypeBoolean, 0, 0, 0, 0},
    {3512, 3512, TypeCharacter, 0, 0, 0, 0},
    {3513, 3513, TypeNumber, 0, 0, 0, 0},
    {3514, 3514, TypeCharacter, 0, 0, 0, 0},
    {3515, 3515, TypeNumber, 0, 0, 0, 0},
    {3516, 3516, TypeBoolean, 0, 0, 0, 0},
    {3517, 3517, TypeBoolean, 0, 0, 0, 0},
    {3518, 3518, TypeNumber, 0, 0, 0, 0},
    {3519, 3519, TypeNumber, 0, 0, 0, 0},
    {3520, 3520, TypeNumber, 0, 0, 0, 0},
    {3521, 3521, TypeNumber, 0, 0, 0, 0},
    {3522, 3522, TypeBoolean, 0, 0, 0, 0},
    {3523, 3523, TypeBoolean, 0, 0, 0, 0},
};

// Cell parameters run from 4900 to 4910; methods 4002 and 4004 have none.
constexpr ParamRow kCell4000Params[] = {
    {4900, TypeInteger, 0, 0},
    {4901, TypeInteger, 0, 0},
    {4902, TypeInteger, 0, 0},
};
// A required Integer, then an optional Object and an optional Integer.
constexpr ParamRow kCell4001Params[] = {
    {4903, TypeInteger, 0, 0},
    {4904, TypeObject, omnis::ParamOptional, 0},
    {4905, TypeInteger, omnis::ParamOptional, 0},
};
// One required Integer, then three optional ones.
constexpr ParamRow kCell4003Params[] = {
    {4906, TypeInteger, 0, 0},
    {4907, TypeInteger, omnis::ParamOptional, 0},
    {4908, TypeInteger, omnis::ParamOptional, 0},
    {4909, TypeInteger, omnis::ParamOptional, 0},
};
constexpr ParamRow kCell4005Params[] = {
    {4910, TypeCharacter, 0, 0},
};

// Cell methods run from 4000 to 4005. Of these, 4002 and 4004 take no parameters, and 4004 is the
// only one here that answers Character.
constexpr MethodRow kCellMethods[] = {
    {4000, 4000, TypeNotDeclared, 3, kCell4000Params, 0, 0},
    {4001, 4001, TypeBoolean, 3, kCell4001Params, 0, 0},
    {4002, 4002, TypeNotDeclared, 0, nullptr, 0, 0},
    {4003, 4003, TypeNotDeclared, 4, kCell4003Params, 0, 0},
    {4004, 4004, TypeCharacter, 0, nullptr, 0, 0},
    {4005, 4005, TypeBoolean, 1, kCell4005Params, 0, 0},
};

// The first two cell properties are constants with adjacent ranges, 23100 to 23106 and 23107 to
// 23114. Ids 4107 and 4108 have no row, so a lookup for them through propertyRows finds nothing.
constexpr PropertyRow kCellProperties[] = {
    {4100, 4100, TypeConstant, omnis::PropertyConstants, 0, 23100, 23106},
    {4101, 4101, TypeConstant, omnis::PropertyConstants, 0, 23107, 23114},
    {4102, 4102, TypeObject, 0, 0, 0, 0},
    {4103, 4103, TypeInteger, 0, 0, 0, 0},
    {4104, 4104, TypeObject, 0, 0, 0, 0},
    {4105, 4105, TypeInteger, 0, 0, 0, 0},
    {4106, 4106, TypeInteger, 0, 0, 0, 0},
    {4109, 4109, TypeBoolean, 0, 0, 0, 0},
    {4110, 4110, TypeBoolean, 0, 0, 0, 0},
};

// Format parameters run from 5900 to 5902, one for each method.
constexpr ParamRow kFormat5000Params[] = {
    {5900, TypeInteger, 0, 0},
};
constexpr ParamRow kFormat5001Params[] = {
    {5901, TypeInteger, 0, 0},
};
// The Boolean is optional, so method 5002, which answers an Object, may be called bare.
constexpr ParamRow kFormat5002Params[] = {
    {5902, TypeBoolean, omnis::ParamOptional, 0},
};

// Format methods 5000 and 5001 declare no result; 5002 answers an Object.
constexpr MethodRow kFormatMethods[] = {
    {5000, 5000, TypeNotDeclared, 1, kFormat5000Params, 0, 0},
    {5001, 5001, TypeNotDeclared, 1, kFormat5001Params, 0, 0},
    {5002, 5002, TypeObject, 1, kFormat5002Params, 0, 0},
};

// Several format properties share one constant range. Properties 5110 to 5113 use 23400 to 23413.
// Properties 5114 to 5117, 5119, 5121 and 5122 use 23150 to 23207, the range that font property
// 6103 uses too. Changing a shared range changes every property that names it.
constexpr PropertyRow kFormatProperties[] = {
    {5100, 5100, TypeBoolean, 0, 0, 0, 0},
    {5101, 5101, TypeBoolean, 0, 0, 0, 0},
    {5102, 5102, TypeObject, 0, 0, 0, 0},
    {5103, 5103, TypeConstant, 0, 0, 0, 0},
    {5104, 5104, TypeConstant, omnis::PropertyConstants, 0, 23300, 23307},
    {5105, 5105, TypeConstant, omnis::PropertyConstants, 0, 23350, 23354},
    {5106, 5106, TypeBoolean, 0, 0, 0, 0},
    {5107, 5107, TypeInteger, 0, 0, 0, 0},
    {5108, 5108, TypeInteger, 0, 0, 0, 0},
    {5109, 5109, TypeBoolean, 0, 0, 0, 0},
    {5110, 5110, TypeConstant, omnis::PropertyConstants, 0, 23400, 23413},
    {5111, 5111, TypeConstant, omnis::PropertyConstants, 0, 23400, 23413},
    {5112, 5112, TypeConstant, omnis::PropertyConstants, 0, 23400, 23413},
    {5113, 5113, TypeConstant, omnis::PropertyConstants, 0, 23400, 23413},
    {5114, 5114, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
    {5115, 5115, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
    {5116, 5116, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
    {5117, 5117, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
    {5118, 5118, TypeConstant, omnis::PropertyConstants, 0, 23450, 23453},
    {5119, 5119, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
    {5120, 5120, TypeConstant, omnis::PropertyConstants, 0, 23500, 23518},
    {5121, 5121, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
    {5122, 5122, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
};

// The font's one parameter, which is optional.
constexpr ParamRow kFont6000Params[] = {
    {6900, TypeBoolean, omnis::ParamOptional, 0},
};

// The font's single method, 6000, answers an Object.
constexpr MethodRow kFontMethods[] = {
    {6000, 6000, TypeObject, 1, kFont6000Params, 0, 0},
};

// Font properties run from 6100 to 6107. Of these, 6103, 6105 and 6106 are constants, and 6103
// shares 23150 to 23207 with the format properties.
constexpr PropertyRow kFontProperties[] = {
    {6100, 6100, TypeInteger, 0, 0, 0, 0},
    {6101, 6101, TypeBoolean, 0, 0, 0, 0},
    {6102, 6102, TypeBoolean, 0, 0, 0, 0},
    {6103, 6103, TypeConstant, omnis::PropertyConstants, 0, 23150, 23207},
    {6104, 6104, TypeBoolean, 0, 0, 0, 0},
    {6105, 6105, TypeConstant, omnis::PropertyConstants, 0, 23550, 23552},
    {6106, 6106, TypeConstant, omnis::PropertyConstants, 0, 23600, 23604},
    {6107, 6107, TypeCharacter, 0, 0, 0, 0},
};

}  // namespace

// Each span views a whole array of static storage, so it stays valid for the program's life.
std::span<const ObjectClassRow> objectClassRows() { return kObjectClasses; }
// Static methods belong to no class, so they are fetched without a class id.
std::span<const MethodRow> staticMethodRows() { return kStaticMethods; }

// Any class id other than the five answers an empty span, so callers that iterate it find no
// methods.
std::span<const MethodRow> methodRows(std::uint32_t classId) {
    switch (classId) {
    case ClassWorkbook: return kWorkbookMethods;
    case ClassWorksheet: return kWorksheetMethods;
    case ClassCell: return kCellMethods;
    case ClassFormat: return kFormatMethods;
    case ClassFont: return kFontMethods;
    default: return {};
    }
}

// A linear search of the class's method rows for the first matching id. An unknown class or method
// answers TypeNotDeclared, the same as a declared method without a result such as 2000, so callers
// cannot tell the two apart. For example, (ClassWorkbook, 2005) answers TypeObject, while
// (ClassWorkbook, 2500) answers TypeNotDeclared because 2500 is a property.
std::int32_t methodResultType(std::uint32_t classId, std::uint32_t methodId) {
    for (const MethodRow& row : methodRows(classId))
        if (row.id == methodId) return row.resultType;
    return TypeNotDeclared;
}

// Works like methodRows: an unknown class answers an empty span. Static methods have no property
// table.
std::span<const PropertyRow> propertyRows(std::uint32_t classId) {
    switch (classId) {
    case ClassWorkbook: return kWorkbookProperties;
    case ClassWorksheet: return kWorksheetProperties;
    case ClassCell: return kCellProperties;
    case ClassFormat: return kFormatProperties;
    case ClassFont: return kFontProperties;
    default: return {};
    }
}

}  // namespace ledgerline::host
