// The engine's enumerations: the values that cross the book, sheet, format,
// font and filter interfaces. Every enumeration is int-sized with a fixed
// underlying type, so flag combinations and RGB colours stay valid values.
#pragma once

namespace tabulix {

// The kind of content of a cell.
enum CellType : int {
    TypeEmpty = 0,
    TypeNumber = 1,
    TypeString = 2,
    TypeBoolean = 3,
    TypeBlank = 4,
    TypeError = 5
};

// The BIFF error codes.
enum CellError : int {
    TypeErrorNull = 0,        // #NULL!
    TypeErrorDivByZero = 7,   // #DIV/0!
    TypeErrorValue = 15,      // #VALUE!
    TypeErrorRef = 23,        // #REF!
    TypeErrorName = 29,       // #NAME?
    TypeErrorNum = 36,        // #NUM!
    TypeErrorNA = 42,         // #N/A
    TypeErrorNone = 255       // no error
};

// A palette index (8 to 63 are the 56 palette entries), or in a book's RGB
// mode a packed 0x00RRGGBB value.
enum Color : int {
    ColorBlack = 8,
    ColorWhite,
    ColorRed,
    ColorBrightgreen,
    ColorBlue,
    ColorYellow,
    ColorPink,
    ColorTurquoise,
    ColorDarkred,
    ColorGreen,
    ColorDarkblue,
    ColorDarkyellow,
    ColorViolet,
    ColorTeal,
    ColorGray25,
    ColorGray50,
    ColorPeriwinkleCF,
    ColorPlumCF,
    ColorIvoryCF,
    ColorLightturquoiseCF,
    ColorDarkpurpleCF,
    ColorCoralCF,
    ColorOceanblueCF,
    ColorIceblueCF,
    ColorDarkblueCL,
    ColorPinkCL,
    ColorYellowCL,
    ColorTurquoiseCL,
    ColorVioletCL,
    ColorDarkredCL,
    ColorTealCL,
    ColorBlueCL,
    ColorSkyblue,
    ColorLightturquoise,
    ColorLightgreen,
    ColorLightyellow,
    ColorPaleblue,
    ColorRose,
    ColorLavender,
    ColorTan,
    ColorLightblue,
    ColorAqua,
    ColorLime,
    ColorGold,
    ColorLightorange,
    ColorOrange,
    ColorBluegray,
    ColorGray40,
    ColorDarkteal,
    ColorSeagreen,
    ColorDarkgreen,
    ColorOlivegreen,
    ColorBrown,
    ColorPlum,
    ColorIndigo,
    ColorGray80,  // 63
    ColorDefaultForeground = 64,
    ColorDefaultBackground = 65,
    ColorTooltip = 81,
    ColorAuto = 0x7FFF
};

// The built-in number formats; identifiers from 164 up are custom formats.
enum NumFormat : int {
    NumFormatGeneral = 0,
    NumFormatNumber = 1,
    NumFormatNumber_d2 = 2,
    NumFormatNumber_sep = 3,
    NumFormatNumber_sep_d2 = 4,
    NumFormatCurrency_negbra = 5,
    NumFormatCurrency_negbrared = 6,
    NumFormatCurrency_d2_negbra = 7,
    NumFormatCurrency_d2_negbrared = 8,
    NumFormatPercent = 9,
    NumFormatPercent_d2 = 10,
    NumFormatScientific_d2 = 11,
    NumFormatFraction_onedig = 12,
    NumFormatFraction_twodig = 13,
    NumFormatDate = 14,
    NumFormatCustom_d_mon_yy = 15,
    NumFormatCustom_d_mon = 16,
    NumFormatCustom_mon_yy = 17,
    NumFormatCustom_hmm_am = 18,
    NumFormatCustom_hmmss_am = 19,
    NumFormatCustom_hmm = 20,
    NumFormatCustom_hmmss = 21,
    NumFormatCustom_mdyyyy_hmm = 22,
    NumFormatNumber_sep_negbra = 37,
    NumFormatNumber_sep_negbrared = 38,
    NumFormatNumber_d2_sep_negbra = 39,
    NumFormatNumber_d2_sep_negbrared = 40,
    NumFormatAccount = 41,
    NumFormatAccountcur = 42,
    NumFormatAccount_d2 = 43,
    NumFormatAccount_d2_cur = 44,
    NumFormatCustom_mmss = 45,
    NumFormatCustom_h0mmss = 46,
    NumFormatCustom_mmss0 = 47,
    NumFormatCustom_000p0e_plus0 = 48,
    NumFormatText = 49
};

enum AlignH : int {
    AlignHGeneral = 0,
    AlignHLeft = 1,
    AlignHCenter = 2,
    AlignHRight = 3,
    AlignHFill = 4,
    AlignHJustify = 5,
    AlignHMerge = 6,  // centred across the selection
    AlignHDistributed = 7
};

enum AlignV : int {
    AlignVTop = 0,
    AlignVCenter = 1,
    AlignVBottom = 2,
    AlignVJustify = 3,
    AlignVDistributed = 4
};

enum BorderStyle : int {
    BorderStyleNone = 0,
    BorderStyleThin = 1,
    BorderStyleMedium = 2,
    BorderStyleDashed = 3,
    BorderStyleDotted = 4,
    BorderStyleThick = 5,
    BorderStyleDouble = 6,
    BorderStyleHair = 7,
    BorderStyleMediumDashed = 8,
    BorderStyleDashDot = 9,
    BorderStyleMediumDashDot = 10,
    BorderStyleDashDotDot = 11,
    BorderStyleMediumDashDotDot = 12,
    BorderStyleSlantDashDot = 13
};

enum BorderDiagonal : int {
    BorderDiagonalNone = 0,
    BorderDiagonalDown = 1,
    BorderDiagonalUp = 2,
    BorderDiagonalBoth = 3
};

enum FillPattern : int {
    FillPatternNone = 0,
    FillPatternSolid = 1,
    FillPatternGray50 = 2,
    FillPatternGray75 = 3,
    FillPatternGray25 = 4,
    FillPatternHorstripe = 5,
    FillPatternVerstripe = 6,
    FillPatternRevdiagstripe = 7,
    FillPatternDiagstripe = 8,
    FillPatternDiagcrosshatch = 9,
    FillPatternThickdiagcrosshatch = 10,
    FillPatternThinhorstripe = 11,
    FillPatternThinverstripe = 12,
    FillPatternThinrevdiagstripe = 13,
    FillPatternThindiagstripe = 14,
    FillPatternThinhorcrosshatch = 15,
    FillPatternThindiagcrosshatch = 16,
    FillPatternGray12p5 = 17,
    FillPatternGray6p25 = 18
};

enum Script : int {
    ScriptNormal = 0,
    ScriptSuper = 1,
    ScriptSub = 2
};

// The values of the BIFF FONT record (the accounting styles are 0x21 and 0x22).
enum Underline : int {
    UnderlineNone = 0,
    UnderlineSingle = 1,
    UnderlineDouble = 2,
    UnderlineSingleAcc = 0x21,
    UnderlineDoubleAcc = 0x22
};

// The paper-size codes of the BIFF page-setup record.
enum Paper : int {
    PaperDefault = 0,
    PaperLetter,
    PaperLetterSmall,
    PaperTabloid,
    PaperLedger,
    PaperLegal,
    PaperStatement,
    PaperExecutive,
    PaperA3,
    PaperA4,
    PaperA4Small,
    PaperA5,
    PaperB4,
    PaperB5,
    PaperFolio,
    PaperQuatro,
    Paper10x14,
    Paper10x17,
    PaperNote,
    PaperEnvelope9,
    PaperEnvelope10,
    PaperEnvelope11,
    PaperEnvelope12,
    PaperEnvelope14,
    PaperCSize,
    PaperDSize,
    PaperESize,
    PaperEnvelopeDl,
    PaperEnvelopeC5,
    PaperEnvelopeC3,
    PaperEnvelopeC4,
    PaperEnvelopeC6,
    PaperEnvelopeC65,
    PaperEnvelopeB4,
    PaperEnvelopeB5,
    PaperEnvelopeB6,
    PaperEnvelope,
    PaperEnvelopeMonarch,
    PaperUSEnvelope,
    PaperFanFold,
    PaperGermanStdFanFold,
    PaperGermanLegalFanFold  // 41
};

enum SheetType : int {
    SheetTypeSheet = 0,
    SheetTypeChart = 1,
    SheetTypeUnknown = 2
};

enum PictureType : int {
    PictureTypePng = 0,
    PictureTypeJpeg = 1,
    PictureTypeGif = 2,
    PictureTypeWmf = 3,
    PictureTypeDib = 4,
    PictureTypeEmf = 5,
    PictureTypePict = 6,
    PictureTypeTiff = 7,
    PictureTypeError = 255
};

enum SheetState : int {
    SheetStateVisible = 0,
    SheetStateHidden = 1,
    SheetStateVeryHidden = 2  // hidden and not offered for unhiding
};

// How a placed picture follows its cells.
enum PicturePosition : int {
    PositionMoveAndSize = 0,
    PositionOnlyMove = 1,
    PositionAbsolute = 2
};

// Flags: the error checks switched off over an area; any combination.
enum IgnoredError : int {
    IgnoredErrorEvalError = 1,
    IgnoredErrorEmptyCellRef = 2,
    IgnoredErrorNumberAsText = 4,
    IgnoredErrorInconsistRange = 8,
    IgnoredErrorInconsistFmla = 16,
    IgnoredErrorTwoDigitTextYear = 32,
    IgnoredErrorUnlockFmla = 64,
    IgnoredErrorDataValidation = 128
};

// Flags: the actions a protected sheet still allows; -1 keeps the defaults.
enum EnhancedProtection : int {
    EnhancedProtectionDefault = -1,
    EnhancedProtectionObjects = 1,
    EnhancedProtectionScenarios = 2,
    EnhancedProtectionFormatCells = 4,
    EnhancedProtectionFormatColumns = 8,
    EnhancedProtectionFormatRows = 16,
    EnhancedProtectionInsertColumns = 32,
    EnhancedProtectionInsertRows = 64,
    EnhancedProtectionInsertHyperlinks = 128,
    EnhancedProtectionDeleteColumns = 256,
    EnhancedProtectionDeleteRows = 512,
    EnhancedProtectionSelectLockedCells = 1024,
    EnhancedProtectionSort = 2048,
    EnhancedProtectionAutoFilter = 4096,
    EnhancedProtectionPivotTables = 8192,
    EnhancedProtectionSelectUnlockedCells = 16384
};

enum ValidationType : int {
    ValidationTypeNone = 0,
    ValidationTypeWhole = 1,
    ValidationTypeDecimal = 2,
    ValidationTypeList = 3,
    ValidationTypeDate = 4,
    ValidationTypeTime = 5,
    ValidationTypeTextLength = 6,
    ValidationTypeCustom = 7
};

enum ValidationOperator : int {
    ValidationOpBetween = 0,
    ValidationOpNotBetween = 1,
    ValidationOpEqual = 2,
    ValidationOpNotEqual = 3,
    ValidationOpLessThan = 4,
    ValidationOpLessThanOrEqual = 5,
    ValidationOpGreaterThan = 6,
    ValidationOpGreaterThanOrEqual = 7
};

enum ValidationErrorStyle : int {
    ValidationErrStop = 0,
    ValidationErrWarning = 1,
    ValidationErrInformation = 2
};

// The host's choice of engine; not used inside the engine.
enum FileType : int {
    FileTypeXls = 10,
    FileTypeXlsx = 11
};

// The kind of filter a filter column holds.
enum FilterType : int {
    FilterValue = 0,    // a list of values
    FilterTop10 = 1,    // the top or bottom N items or percent
    FilterCustom = 2,   // one or two comparisons
    FilterDynamic = 3,
    FilterColor = 4,
    FilterIcon = 5,
    FilterExt = 6,      // an extension list
    FilterNotSet = 7    // no filter
};

// The comparison of a custom filter: the cell's value against the criterion.
enum Operator : int {
    OperatorEqual = 0,
    OperatorGreaterThan = 1,
    OperatorGreaterThanOrEqual = 2,
    OperatorLessThan = 3,
    OperatorLessThanOrEqual = 4,
    OperatorNotEqual = 5
};

}  // namespace tabulix
