// The catalogue's constant table, made at compile time from two lists in
// name order (code-unit order of the upper-case names): the functions BIFF8
// calls by number (each row: name, number, reference-argument mask,
// fixed-form count, fewest and most arguments; macro-sheet functions among
// them) and Excel's worksheet functions of ExcelFunctions.tsv (name, fewest
// and most arguments, Open XML prefix, BIFF8 number). Where both hold a name
// they must agree on its number and counts; Excel's list gives the most
// arguments of an open-ended call, which BIFF8 ends at 30.
#include "engine/formula/FunctionCatalogue.h"

#include "engine/xlerror.h"

#include <algorithm>
#include <array>

namespace tabulix {
namespace {

// Most arguments of a BIFF8 call; the BIFF8 list's open-ended functions end there.
constexpr uint8_t kBiff8ListEnd = 30;
// Most arguments of an Open XML call.
constexpr uint8_t kOpenXmlListEnd = 255;
// Marks an Excel row with no BIFF8 number. listsAgree pairs it with the absence of a BIFF8 row.
constexpr uint16_t noNumber = 0xFFFF;

// One row of the BIFF8 list, found by kByNumber through its number once merged.
struct Biff8Entry {
    std::u16string_view name;
    struct {
        // The BIFF8 function number, the key of kByNumber.
        uint16_t index;
        // Bit i set: argument i wants a reference; markReferenceArguments reads these bits.
        uint32_t refArgs;
        // argCount is handed out by nameById; examples: ABS 1 with 1 to 1 arguments, ADDRESS 0
        // with 2 to 5.
        uint8_t argCount, minArgs, maxArgs;
    } info;
};

// One row of Excel's list. Its counts and prefix override a BIFF8 row of the same name when the
// lists are merged.
struct ExcelEntry {
    std::u16string_view name;
    uint8_t minArgs, maxArgs;
    FunctionPrefix prefix;
    uint16_t number;  // BIFF8 number, noNumber when it has none
};

// Rows must stay strictly increasing by name, or the static_assert below fails. Example: {u"SUM",
// {4, 0x0, 0, 1, 30}} is number 4, no reference arguments, argCount 0, 1 to 30 arguments.
constexpr Biff8Entry kBiff8Entries[] = {
    {u"ABS",                 {24, 0x0,       1,  1,  1}},
    {u"ABSREF",              {79, 0x2,       2,  2,  2}},
    {u"ACOS",                {99, 0x0,       1,  1,  1}},
    {u"ACOSH",              {233, 0x0,       1,  1,  1}},
    {u"ACTIVE.CELL",         {94, 0x0,       0,  0, 30}},
    {u"ADD.BAR",            {151, 0x0,       0,  0, 30}},
    {u"ADD.COMMAND",        {153, 0xE,       0,  0, 30}},
    {u"ADD.MENU",           {152, 0x6,       0,  0, 30}},
    {u"ADD.TOOLBAR",        {253, 0x0,       0,  0, 30}},
    {u"ADDRESS",            {219, 0x0,       0,  2,  5}},
    {u"AND",                 {36, 0x0,       0,  1, 30}},
    {u"APP.TITLE",          {262, 0x0,       0,  0, 30}},
    {u"AREAS",               {75, 0x1,       1,  1,  1}},
    {u"ARGUMENT",            {81, 0x7,       0,  0, 30}},
    {u"ASC",                {214, 0x0,       1,  1,  1}},
    {u"ASIN",                {98, 0x0,       1,  1,  1}},
    {u"ASINH",              {232, 0x0,       1,  1,  1}},
    {u"ATAN",                {18, 0x0,       1,  1,  1}},
    {u"ATAN2",               {97, 0x0,       2,  2,  2}},
    {u"ATANH",              {234, 0x0,       1,  1,  1}},
    {u"AVEDEV",             {269, 0x3FFFFFFF, 0,  1, 30}},
    {u"AVERAGE",              {5, 0x0,       0,  1, 30}},
    {u"AVERAGEA",           {361, 0x0,       0,  1, 30}},
    {u"BAHTTEXT",           {368, 0x0,       1,  1,  1}},
    {u"BETADIST",           {270, 0x0,       0,  3,  5}},
    {u"BETAINV",            {272, 0x0,       0,  3,  5}},
    {u"BINOMDIST",          {273, 0x0,       4,  4,  4}},
    {u"BREAK",              {173, 0x0,       0,  0, 30}},
    {u"CALL",               {150, 0x3FFFFFFE, 0,  0, 30}},
    {u"CALLER",              {89, 0x0,       0,  0, 30}},
    {u"CANCEL.KEY",         {170, 0x2,       0,  0, 30}},
    {u"CEILING",            {288, 0x0,       2,  2,  2}},
    {u"CELL",               {125, 0x2,       0,  1,  2}},
    {u"CHAR",               {111, 0x0,       1,  1,  1}},
    {u"CHECK.COMMAND",      {155, 0x0,       0,  0, 30}},
    {u"CHIDIST",            {274, 0x0,       2,  2,  2}},
    {u"CHIINV",             {275, 0x0,       2,  2,  2}},
    {u"CHITEST",            {306, 0x0,       2,  2,  2}},
    {u"CHOOSE",             {100, 0x3FFFFFFE, 0,  2, 30}},
    {u"CLEAN",              {162, 0x0,       1,  1,  1}},
    {u"CODE",               {121, 0x0,       1,  1,  1}},
    {u"COLUMN",               {9, 0x1,       0,  0,  1}},
    {u"COLUMNS",             {77, 0x1,       1,  1,  1}},
    {u"COMBIN",             {276, 0x0,       2,  2,  2}},
    {u"CONCATENATE",        {336, 0x0,       0,  1, 30}},
    {u"CONFIDENCE",         {277, 0x0,       3,  3,  3}},
    {u"CORREL",             {307, 0x0,       2,  2,  2}},
    {u"COS",                 {16, 0x0,       1,  1,  1}},
    {u"COSH",               {230, 0x0,       1,  1,  1}},
    {u"COUNT",                {0, 0x3FFFFFFF, 0,  1, 30}},
    {u"COUNTA",             {169, 0x3FFFFFFF, 0,  1, 30}},
    {u"COUNTBLANK",         {347, 0x1,       1,  1,  1}},
    {u"COUNTIF",            {346, 0x1,       2,  2,  2}},
    {u"COVAR",              {308, 0x0,       2,  2,  2}},
    {u"CREATE.OBJECT",      {236, 0x7FE,     0,  0, 30}},
    {u"CRITBINOM",          {278, 0x0,       3,  3,  3}},
    {u"CUSTOM.REPEAT",      {240, 0x0,       0,  0, 30}},
    {u"CUSTOM.UNDO",        {239, 0x0,       0,  0, 30}},
    {u"DATE",                {65, 0x0,       3,  3,  3}},
    {u"DATEDIF",            {351, 0x0,       3,  3,  3}},
    {u"DATESTRING",         {352, 0x0,       1,  1,  1}},
    {u"DATEVALUE",          {140, 0x0,       1,  1,  1}},
    {u"DAVERAGE",            {42, 0x7,       3,  3,  3}},
    {u"DAY",                 {67, 0x0,       1,  1,  1}},
    {u"DAYS360",            {220, 0x0,       0,  2,  3}},
    {u"DB",                 {247, 0x0,       0,  4,  5}},
    {u"DBCS",               {215, 0x0,       1,  1,  1}},
    {u"DCOUNT",              {40, 0x7,       3,  3,  3}},
    {u"DCOUNTA",            {199, 0x7,       3,  3,  3}},
    {u"DDB",                {144, 0x0,       0,  4,  5}},
    {u"DEGREES",            {343, 0x0,       1,  1,  1}},
    {u"DELETE.BAR",         {200, 0x0,       1,  1,  1}},
    {u"DELETE.COMMAND",     {159, 0x0,       0,  0, 30}},
    {u"DELETE.MENU",        {158, 0x0,       0,  0, 30}},
    {u"DELETE.TOOLBAR",     {254, 0x0,       1,  1,  1}},
    {u"DEREF",               {90, 0x1,       1,  1,  1}},
    {u"DEVSQ",              {318, 0x3FFFFFFF, 0,  1, 30}},
    {u"DGET",               {235, 0x7,       3,  3,  3}},
    {u"DIALOG.BOX",         {161, 0x1,       1,  1,  1}},
    {u"DIRECTORY",          {123, 0x0,       0,  0, 30}},
    {u"DMAX",                {44, 0x7,       3,  3,  3}},
    {u"DMIN",                {43, 0x7,       3,  3,  3}},
    {u"DOCUMENTS",           {93, 0x0,       0,  0, 30}},
    {u"DOLLAR",              {13, 0x0,       0,  1,  2}},
    {u"DPRODUCT",           {189, 0x7,       3,  3,  3}},
    {u"DSTDEV",              {45, 0x7,       3,  3,  3}},
    {u"DSTDEVP",            {195, 0x7,       3,  3,  3}},
    {u"DSUM",                {41, 0x7,       3,  3,  3}},
    {u"DVAR",                {47, 0x7,       3,  3,  3}},
    {u"DVARP",              {196, 0x7,       3,  3,  3}},
    {u"ECHO",                {87, 0x0,       0,  0, 30}},
    {u"ELSE",               {223, 0x0,       0,  0, 30}},
    {u"ELSE.IF",            {224, 0x0,       1,  1,  1}},
    {u"ENABLE.COMMAND",     {154, 0x0,       0,  0, 30}},
    {u"ENABLE.TOOL",        {265, 0x0,       3,  3,  3}},
    {u"END.IF",             {225, 0x0,       0,  0, 30}},
    {u"ERROR",               {84, 0x0,       0,  0, 30}},
    {u"ERROR.TYPE",         {261, 0x0,       1,  1,  1}},
    {u"EVALUATE",           {257, 0x0,       1,  1,  1}},
    {u"EVEN",               {279, 0x0,       1,  1,  1}},
    {u"EXACT",              {117, 0x0,       2,  2,  2}},
    {u"EXEC",               {110, 0x0,       0,  0, 30}},
    {u"EXECUTE",            {178, 0x0,       2,  2,  2}},
    {u"EXP",                 {21, 0x0,       1,  1,  1}},
    {u"EXPONDIST",          {280, 0x0,       3,  3,  3}},
    {u"FACT",               {184, 0x0,       1,  1,  1}},
    {u"FALSE",               {35, 0x0,       0,  0,  0}},
    {u"FCLOSE",             {133, 0x0,       1,  1,  1}},
    {u"FDIST",              {281, 0x0,       3,  3,  3}},
    {u"FILES",              {166, 0x0,       0,  0, 30}},
    {u"FIND",               {124, 0x0,       0,  2,  3}},
    {u"FINDB",              {205, 0x0,       0,  2,  3}},
    {u"FINV",               {282, 0x0,       3,  3,  3}},
    {u"FISHER",             {283, 0x0,       1,  1,  1}},
    {u"FISHERINV",          {284, 0x0,       1,  1,  1}},
    {u"FIXED",               {14, 0x0,       0,  1,  3}},
    {u"FLOOR",              {285, 0x0,       2,  2,  2}},
    {u"FOPEN",              {132, 0x0,       0,  0, 30}},
    {u"FOR",                {171, 0x0,       0,  0, 30}},
    {u"FOR.CELL",           {226, 0x6,       0,  0, 30}},
    {u"FORECAST",           {309, 0x0,       3,  3,  3}},
    {u"FORMULA.CONVERT",    {241, 0x1E,      0,  0, 30}},
    {u"FPOS",               {139, 0x0,       0,  0, 30}},
    {u"FREAD",              {136, 0x0,       2,  2,  2}},
    {u"FREADLN",            {135, 0x0,       1,  1,  1}},
    {u"FREQUENCY",          {252, 0x3,       2,  2,  2}},
    {u"FSIZE",              {134, 0x0,       1,  1,  1}},
    {u"FTEST",              {310, 0x0,       2,  2,  2}},
    {u"FV",                  {57, 0x0,       0,  3,  5}},
    {u"FWRITE",             {138, 0x0,       2,  2,  2}},
    {u"FWRITELN",           {137, 0x0,       2,  2,  2}},
    {u"GAMMADIST",          {286, 0x0,       4,  4,  4}},
    {u"GAMMAINV",           {287, 0x0,       3,  3,  3}},
    {u"GAMMALN",            {271, 0x0,       1,  1,  1}},
    {u"GEOMEAN",            {319, 0x3FFFFFFF, 0,  1, 30}},
    {u"GET.BAR",            {182, 0x0,       0,  0, 30}},
    {u"GET.CELL",           {185, 0x2,       0,  0, 30}},
    {u"GET.CHART.ITEM",     {160, 0x0,       0,  0, 30}},
    {u"GET.DEF",            {145, 0x0,       0,  0, 30}},
    {u"GET.DOCUMENT",       {188, 0x0,       0,  0, 30}},
    {u"GET.FORMULA",        {106, 0x1,       1,  1,  1}},
    {u"GET.LINK.INFO",      {242, 0x0,       0,  0, 30}},
    {u"GET.MOVIE",          {335, 0x0,       0,  0, 30}},
    {u"GET.NAME",           {107, 0x0,       0,  0, 30}},
    {u"GET.NOTE",           {191, 0x1,       0,  0, 30}},
    {u"GET.OBJECT",         {246, 0x0,       0,  0, 30}},
    {u"GET.PIVOT.FIELD",    {340, 0x0,       0,  0, 30}},
    {u"GET.PIVOT.ITEM",     {341, 0x0,       0,  0, 30}},
    {u"GET.PIVOT.TABLE",    {339, 0x0,       0,  0, 30}},
    {u"GET.TOOL",           {259, 0x0,       0,  0, 30}},
    {u"GET.TOOLBAR",        {258, 0x0,       0,  0, 30}},
    {u"GET.WINDOW",         {187, 0x0,       0,  0, 30}},
    {u"GET.WORKBOOK",       {268, 0x0,       0,  0, 30}},
    {u"GET.WORKSPACE",      {186, 0x0,       1,  1,  1}},
    {u"GETPIVOTDATA",       {358, 0x3,       0,  2, 30}},
    {u"GOTO",                {53, 0x1,       1,  1,  1}},
    {u"GROUP",              {245, 0x0,       0,  0, 30}},
    {u"GROWTH",              {52, 0xF,       0,  1,  4}},
    {u"HALT",                {54, 0x0,       0,  0, 30}},
    {u"HARMEAN",            {320, 0x3FFFFFFF, 0,  1, 30}},
    {u"HELP",               {181, 0x0,       0,  0, 30}},
    {u"HLOOKUP",            {101, 0x6,       0,  3,  4}},
    {u"HOUR",                {71, 0x0,       1,  1,  1}},
    {u"HYPERLINK",          {359, 0x0,       0,  1,  2}},
    {u"HYPGEOMDIST",        {289, 0x0,       4,  4,  4}},
    {u"IF",                   {1, 0x0,       0,  2,  3}},
    {u"INDEX",               {29, 0x1,       0,  2,  4}},
    {u"INDIRECT",           {148, 0x0,       0,  1,  2}},
    {u"INFO",               {244, 0x0,       1,  1,  1}},
    {u"INITIATE",           {175, 0x0,       2,  2,  2}},
    {u"INPUT",              {104, 0x0,       0,  0, 30}},
    {u"INT",                 {25, 0x0,       1,  1,  1}},
    {u"INTERCEPT",          {311, 0x0,       2,  2,  2}},
    {u"IPMT",               {167, 0x0,       0,  4,  6}},
    {u"IRR",                 {62, 0x1,       0,  1,  2}},
    {u"ISBLANK",            {129, 0x0,       1,  1,  1}},
    {u"ISERR",              {126, 0x0,       1,  1,  1}},
    {u"ISERROR",              {3, 0x0,       1,  1,  1}},
    {u"ISLOGICAL",          {198, 0x0,       1,  1,  1}},
    {u"ISNA",                 {2, 0x0,       1,  1,  1}},
    {u"ISNONTEXT",          {190, 0x0,       1,  1,  1}},
    {u"ISNUMBER",           {128, 0x0,       1,  1,  1}},
    {u"ISPMT",              {350, 0x0,       4,  4,  4}},
    {u"ISREF",              {105, 0x1,       1,  1,  1}},
    {u"ISTEXT",             {127, 0x0,       1,  1,  1}},
    {u"ISTHAIDIGIT",        {375, 0x0,       1,  1,  1}},
    {u"KURT",               {322, 0x3FFFFFFF, 0,  1, 30}},
    {u"LARGE",              {325, 0x1,       2,  2,  2}},
    {u"LAST.ERROR",         {238, 0x0,       0,  0, 30}},
    {u"LEFT",               {115, 0x0,       0,  1,  2}},
    {u"LEFTB",              {208, 0x0,       0,  1,  2}},
    {u"LEN",                 {32, 0x0,       1,  1,  1}},
    {u"LENB",               {211, 0x0,       1,  1,  1}},
    {u"LINEST",              {49, 0xF,       0,  1,  4}},
    {u"LINKS",              {103, 0x0,       0,  0, 30}},
    {u"LN",                  {22, 0x0,       1,  1,  1}},
    {u"LOG",                {109, 0x0,       0,  1,  2}},
    {u"LOG10",               {23, 0x0,       1,  1,  1}},
    {u"LOGEST",              {51, 0xF,       0,  1,  4}},
    {u"LOGINV",             {291, 0x0,       3,  3,  3}},
    {u"LOGNORMDIST",        {290, 0x0,       3,  3,  3}},
    {u"LOOKUP",              {28, 0x6,       0,  2,  3}},
    {u"LOWER",              {112, 0x0,       1,  1,  1}},
    {u"MATCH",               {64, 0x6,       0,  2,  3}},
    {u"MAX",                  {7, 0x0,       0,  1, 30}},
    {u"MAXA",               {362, 0x0,       0,  1, 30}},
    {u"MDETERM",            {163, 0x0,       1,  1,  1}},
    {u"MEDIAN",             {227, 0x3FFFFFFF, 0,  1, 30}},
    {u"MID",                 {31, 0x0,       3,  3,  3}},
    {u"MIDB",               {210, 0x0,       3,  3,  3}},
    {u"MIN",                  {6, 0x0,       0,  1, 30}},
    {u"MINA",               {363, 0x0,       0,  1, 30}},
    {u"MINUTE",              {72, 0x0,       1,  1,  1}},
    {u"MINVERSE",           {164, 0x0,       1,  1,  1}},
    {u"MIRR",                {61, 0x1,       3,  3,  3}},
    {u"MMULT",              {165, 0x0,       2,  2,  2}},
    {u"MOD",                 {39, 0x0,       2,  2,  2}},
    {u"MODE",               {330, 0x0,       0,  1, 30}},
    {u"MONTH",               {68, 0x0,       1,  1,  1}},
    {u"MOVIE.COMMAND",      {334, 0x0,       0,  0, 30}},
    {u"N",                  {131, 0x1,       1,  1,  1}},
    {u"NA",                  {10, 0x0,       0,  0,  0}},
    {u"NAMES",              {122, 0x0,       0,  0, 30}},
    {u"NEGBINOMDIST",       {292, 0x0,       3,  3,  3}},
    {u"NEXT",               {174, 0x0,       0,  0, 30}},
    {u"NORMDIST",           {293, 0x0,       4,  4,  4}},
    {u"NORMINV",            {295, 0x0,       3,  3,  3}},
    {u"NORMSDIST",          {294, 0x0,       1,  1,  1}},
    {u"NORMSINV",           {296, 0x0,       1,  1,  1}},
    {u"NOT",                 {38, 0x0,       1,  1,  1}},
    {u"NOTE",               {192, 0xE,       0,  0, 30}},
    {u"NOW",                 {74, 0x0,       0,  0,  0}},
    {u"NPER",                {58, 0x0,       0,  3,  5}},
    {u"NPV",                 {11, 0x3FFFFFFE, 0,  2, 30}},
    {u"NUMBERSTRING",       {353, 0x0,       2,  2,  2}},
    {u"ODD",                {298, 0x0,       1,  1,  1}},
    {u"OFFSET",              {78, 0x1,       0,  3,  5}},
    {u"OPEN.DIALOG",        {355, 0x0,       0,  0, 30}},
    {u"OPTIONS.LISTS.GET",  {349, 0x0,       1,  1,  1}},
    {u"OR",                  {37, 0x0,       0,  1, 30}},
    {u"PAUSE",              {248, 0x0,       0,  0, 30}},
    {u"PEARSON",            {312, 0x0,       2,  2,  2}},
    {u"PERCENTILE",         {328, 0x1,       2,  2,  2}},
    {u"PERCENTRANK",        {329, 0x1,       0,  2,  3}},
    {u"PERMUT",             {299, 0x0,       2,  2,  2}},
    {u"PHONETIC",           {360, 0x1,       1,  1,  1}},
    {u"PI",                  {19, 0x0,       0,  0,  0}},
    {u"PIVOT.ADD.DATA",     {338, 0x0,       0,  0, 30}},
    {u"PMT",                 {59, 0x0,       0,  3,  5}},
    {u"POISSON",            {300, 0x0,       3,  3,  3}},
    {u"POKE",               {177, 0x6,       3,  3,  3}},
    {u"POWER",              {337, 0x0,       2,  2,  2}},
    {u"PPMT",               {168, 0x0,       0,  4,  6}},
    {u"PRESS.TOOL",         {266, 0x0,       3,  3,  3}},
    {u"PROB",               {317, 0x0,       0,  3,  4}},
    {u"PRODUCT",            {183, 0x3FFFFFFF, 0,  1, 30}},
    {u"PROPER",             {114, 0x0,       1,  1,  1}},
    {u"PV",                  {56, 0x0,       0,  3,  5}},
    {u"QUARTILE",           {327, 0x1,       2,  2,  2}},
    {u"RADIANS",            {342, 0x0,       1,  1,  1}},
    {u"RAND",                {63, 0x0,       0,  0,  0}},
    {u"RANK",               {216, 0x2,       0,  2,  3}},
    {u"RATE",                {60, 0x0,       0,  3,  6}},
    {u"REFTEXT",            {146, 0x1,       0,  0, 30}},
    {u"REGISTER",           {149, 0x0,       0,  0, 30}},
    {u"REGISTER.ID",        {267, 0x0,       0,  0, 30}},
    {u"RELREF",              {80, 0x3,       2,  2,  2}},
    {u"RENAME.COMMAND",     {156, 0x0,       0,  0, 30}},
    {u"REPLACE",            {119, 0x0,       4,  4,  4}},
    {u"REPLACEB",           {207, 0x0,       4,  4,  4}},
    {u"REPT",                {30, 0x0,       2,  2,  2}},
    {u"REQUEST",            {176, 0x0,       2,  2,  2}},
    {u"RESET.TOOLBAR",      {256, 0x0,       1,  1,  1}},
    {u"RESTART",            {180, 0x0,       0,  0, 30}},
    {u"RESULT",              {96, 0x0,       0,  0, 30}},
    {u"RESUME",             {251, 0x0,       0,  0, 30}},
    {u"RETURN",              {55, 0x1,       0,  0, 30}},
    {u"RIGHT",              {116, 0x0,       0,  1,  2}},
    {u"RIGHTB",             {209, 0x0,       0,  1,  2}},
    {u"ROMAN",              {354, 0x0,       0,  1,  2}},
    {u"ROUND",               {27, 0x0,       2,  2,  2}},
    {u"ROUNDBAHTDOWN",      {376, 0x0,       1,  1,  1}},
    {u"ROUNDBAHTUP",        {377, 0x0,       1,  1,  1}},
    {u"ROUNDDOWN",          {213, 0x0,       2,  2,  2}},
    {u"ROUNDUP",            {212, 0x0,       2,  2,  2}},
    {u"ROW",                  {8, 0x1,       0,  0,  1}},
    {u"ROWS",                {76, 0x1,       1,  1,  1}},
    {u"RSQ",                {313, 0x0,       2,  2,  2}},
    {u"RTD",                {379, 0x0,       0,  3, 30}},
    {u"SAVE.DIALOG",        {356, 0x0,       0,  0, 30}},
    {u"SAVE.TOOLBAR",       {264, 0x0,       0,  0, 30}},
    {u"SCENARIO.GET",       {348, 0x0,       0,  0, 30}},
    {u"SEARCH",              {82, 0x0,       0,  2,  3}},
    {u"SEARCHB",            {206, 0x0,       0,  2,  3}},
    {u"SECOND",              {73, 0x0,       1,  1,  1}},
    {u"SELECTION",           {95, 0x0,       0,  0, 30}},
    {u"SERIES",              {92, 0x17,      0,  0, 30}},
    {u"SET.NAME",            {88, 0x0,       0,  0, 30}},
    {u"SET.VALUE",          {108, 0x1,       2,  2,  2}},
    {u"SHOW.BAR",           {157, 0x0,       0,  0, 30}},
    {u"SIGN",                {26, 0x0,       1,  1,  1}},
    {u"SIN",                 {15, 0x0,       1,  1,  1}},
    {u"SINH",               {229, 0x0,       1,  1,  1}},
    {u"SKEW",               {323, 0x3FFFFFFF, 0,  1, 30}},
    {u"SLN",                {142, 0x0,       3,  3,  3}},
    {u"SLOPE",              {315, 0x0,       2,  2,  2}},
    {u"SMALL",              {326, 0x1,       2,  2,  2}},
    {u"SPELLING.CHECK",     {260, 0x0,       0,  0, 30}},
    {u"SQRT",                {20, 0x0,       1,  1,  1}},
    {u"STANDARDIZE",        {297, 0x0,       3,  3,  3}},
    {u"STDEV",               {12, 0x3FFFFFFF, 0,  1, 30}},
    {u"STDEVA",             {366, 0x3FFFFFFF, 0,  1, 30}},
    {u"STDEVP",             {193, 0x3FFFFFFF, 0,  1, 30}},
    {u"STDEVPA",            {364, 0x3FFFFFFF, 0,  1, 30}},
    {u"STEP",                {85, 0x0,       0,  0, 30}},
    {u"STEYX",              {314, 0x0,       2,  2,  2}},
    {u"SUBSTITUTE",         {120, 0x0,       0,  3,  4}},
    {u"SUBTOTAL",           {344, 0x3FFFFFFE, 0,  2, 30}},
    {u"SUM",                  {4, 0x0,       0,  1, 30}},
    {u"SUMIF",              {345, 0x5,       0,  2,  3}},
    {u"SUMPRODUCT",         {228, 0x0,       0,  1, 30}},
    {u"SUMSQ",              {321, 0x3FFFFFFF, 0,  1, 30}},
    {u"SUMX2MY2",           {304, 0x0,       2,  2,  2}},
    {u"SUMX2PY2",           {305, 0x0,       2,  2,  2}},
    {u"SUMXMY2",            {303, 0x0,       2,  2,  2}},
    {u"SYD",                {143, 0x0,       4,  4,  4}},
    {u"T",                  {130, 0x1,       1,  1,  1}},
    {u"TAN",                 {17, 0x0,       1,  1,  1}},
    {u"TANH",               {231, 0x0,       1,  1,  1}},
    {u"TDIST",              {301, 0x0,       3,  3,  3}},
    {u"TERMINATE",          {179, 0x0,       1,  1,  1}},
    {u"TEXT",                {48, 0x0,       2,  2,  2}},
    {u"TEXT.BOX",           {243, 0x0,       0,  0, 30}},
    {u"TEXTREF",            {147, 0x0,       0,  0, 30}},
    {u"THAIDAYOFWEEK",      {369, 0x0,       1,  1,  1}},
    {u"THAIDIGIT",          {370, 0x0,       1,  1,  1}},
    {u"THAIMONTHOFYEAR",    {371, 0x0,       1,  1,  1}},
    {u"THAINUMSOUND",       {372, 0x0,       1,  1,  1}},
    {u"THAINUMSTRING",      {373, 0x0,       1,  1,  1}},
    {u"THAISTRINGLENGTH",   {374, 0x0,       1,  1,  1}},
    {u"THAIYEAR",           {378, 0x0,       1,  1,  1}},
    {u"TIME",                {66, 0x0,       3,  3,  3}},
    {u"TIMEVALUE",          {141, 0x0,       1,  1,  1}},
    {u"TINV",               {332, 0x0,       2,  2,  2}},
    {u"TODAY",              {221, 0x0,       0,  0,  0}},
    {u"TRANSPOSE",           {83, 0x0,       1,  1,  1}},
    {u"TREND",               {50, 0xF,       0,  1,  4}},
    {u"TRIM",               {118, 0x0,       1,  1,  1}},
    {u"TRIMMEAN",           {331, 0x1,       2,  2,  2}},
    {u"TRUE",                {34, 0x0,       0,  0,  0}},
    {u"TRUNC",              {197, 0x0,       0,  1,  2}},
    {u"TTEST",              {316, 0x0,       4,  4,  4}},
    {u"TYPE",                {86, 0x0,       1,  1,  1}},
    {u"UNREGISTER",         {201, 0x0,       1,  1,  1}},
    {u"UPPER",              {113, 0x0,       1,  1,  1}},
    {u"USDOLLAR",           {204, 0x0,       0,  1,  2}},
    {u"USERDEFINED",        {255, 0x0,       0,  0, 30}},
    {u"VALUE",               {33, 0x0,       1,  1,  1}},
    {u"VAR",                 {46, 0x3FFFFFFF, 0,  1, 30}},
    {u"VARA",               {367, 0x3FFFFFFF, 0,  1, 30}},
    {u"VARP",               {194, 0x3FFFFFFF, 0,  1, 30}},
    {u"VARPA",              {365, 0x3FFFFFFF, 0,  1, 30}},
    {u"VDB",                {222, 0x0,       0,  5,  7}},
    {u"VIEW.GET",           {357, 0x0,       0,  0, 30}},
    {u"VLOOKUP",            {102, 0x6,       0,  3,  4}},
    {u"VOLATILE",           {237, 0x0,       0,  0, 30}},
    {u"WEEKDAY",             {70, 0x0,       0,  1,  2}},
    {u"WEIBULL",            {302, 0x0,       4,  4,  4}},
    {u"WHILE",              {172, 0x0,       1,  1,  1}},
    {u"WINDOW.TITLE",       {263, 0x0,       0,  0, 30}},
    {u"WINDOWS",             {91, 0x0,       0,  0, 30}},
    {u"YEAR",                {69, 0x0,       1,  1,  1}},
    {u"ZTEST",              {324, 0x1,       0,  2,  3}},
};

// Rows come from the included file in ExcelEntry field order: name, fewest and most arguments,
// prefix, number.
constexpr ExcelEntry kExcelEntries[] = {
#include "ExcelFunctions.inc"
};

template <class Rows>
constexpr bool inNameOrder(const Rows& rows) {
    // Strictly increasing, so a duplicate name also fails. Code-unit order puts "." before letters
    // and a shorter prefix first: "ATAN" before "ATAN2", "GET.BAR" before "GETPIVOTDATA".
    for (std::size_t i = 1; i < std::size(rows); ++i)
        if (!(rows[i - 1].name < rows[i].name)) return false;
    return true;
}
static_assert(inNameOrder(kBiff8Entries), "the BIFF8 table must stay in name order");
static_assert(inNameOrder(kExcelEntries), "ExcelFunctions.tsv must stay in name order");

// Walks the two lists together in name order: visit(biff8, excel) for each
// name, either row null where its list does not hold the name.
template <class Visit>
constexpr void walkBothLists(Visit visit) {
    // A merge of two sorted lists, so the visit order is name order.
    constexpr std::size_t biff8Count = std::size(kBiff8Entries), excelCount = std::size(kExcelEntries);
    for (std::size_t b = 0, x = 0; b < biff8Count || x < excelCount;) {
        // Equal names make both flags true, so a name in both lists is visited once with both
        // rows. Once one list is used up, the other's rows come alone.
        const bool inBiff8 = x == excelCount || (b < biff8Count && kBiff8Entries[b].name <= kExcelEntries[x].name);
        const bool inExcel = b == biff8Count || (x < excelCount && kExcelEntries[x].name <= kBiff8Entries[b].name);
        visit(inBiff8 ? &kBiff8Entries[b] : nullptr, inExcel ? &kExcelEntries[x] : nullptr);
        // Only the list or lists whose row was visited advance. The loop ends when both are used
        // up.
        b += inBiff8;
        x += inExcel;
    }
}

// Both lists must tell the same of a function they both hold.
constexpr bool listsAgree() {
    bool agree = true;
    walkBothLists([&](const Biff8Entry* biff8, const ExcelEntry* excel) {
        // Names only in the BIFF8 list, such as macro-sheet functions, are not checked.
        if (!excel) return;
        // An Excel row must carry a number exactly when the BIFF8 list holds its name.
        if (bool(biff8) != (excel->number != noNumber)) agree = false;
        else if (biff8 && (biff8->info.index != excel->number || biff8->info.minArgs != excel->minArgs ||
                           biff8->info.maxArgs != std::min(excel->maxArgs, kBiff8ListEnd)))
            agree = false;
    });
    return agree;
}
static_assert(listsAgree(), "the BIFF8 table and ExcelFunctions.tsv disagree");

// The number of distinct names across both lists, which sizes kEntries.
constexpr std::size_t mergedCount() {
    std::size_t count = 0;
    walkBothLists([&](const Biff8Entry*, const ExcelEntry*) { ++count; });
    return count;
}

// One merged name; kEntries keeps these sorted, as findEntry's search needs.
struct Entry {
    std::u16string_view name;
    FuncInfo info;
    // False for a name known only to Excel's list. Its info.index is then userDefinedIndex.
    bool biff8;  // BIFF8 calls it by number
};

constexpr std::size_t kEntryCount = mergedCount();

// The two lists merged in name order.
constexpr std::array<Entry, kEntryCount> kEntries = [] {
    // Every slot is filled by the walk below, since it visits exactly mergedCount names.
    std::array<Entry, kEntryCount> entries{};
    std::size_t i = 0;
    walkBothLists([&](const Biff8Entry* biff8, const ExcelEntry* excel) {
        Entry& entry = entries[i++];
        if (biff8) {
            // A macro-sheet function's open list takes what an Open XML call can carry.
            const uint8_t most = biff8->info.maxArgs == kBiff8ListEnd ? kOpenXmlListEnd : biff8->info.maxArgs;
            entry = {biff8->name, {biff8->info.index, biff8->info.refArgs, biff8->info.argCount, biff8->info.minArgs,
                                   most, FunctionPrefix::none, false}, true};
        } else {
            // A name known only to Excel: userDefinedIndex, no reference mask and argCount 0.
            // infoByName and kByNumber then treat it as having no BIFF8 number.
            entry = {excel->name, {FunctionCatalogue::userDefinedIndex, 0, 0, 0, 0, FunctionPrefix::none, false}, false};
        }
        // Excel's counts and prefix win for names in its list. listsAgree has already checked that
        // the number and fewest arguments match the BIFF8 row. worksheet stays false for
        // BIFF8-only names.
        if (excel) {
            entry.info.minArgs = excel->minArgs;
            entry.info.maxArgs = excel->maxArgs;
            entry.info.prefix = excel->prefix;
            entry.info.worksheet = true;
        }
    });
    return entries;
}();

// Highest BIFF8 function number in the table plus one.
constexpr std::size_t kNumberRange = 380;

// Position in kEntries of each BIFF8 function number, -1 where none.
constexpr std::array<int16_t, kNumberRange> kByNumber = [] {
    // -1 marks numbers that no row uses; nameById turns those into "?".
    std::array<int16_t, kNumberRange> positions{};
    positions.fill(-1);
    for (std::size_t i = 0; i < kEntryCount; ++i)
        if (kEntries[i].biff8) positions[kEntries[i].info.index] = static_cast<int16_t>(i);
    return positions;
}();

// A binary search over the merged names. It is exact and case-sensitive, so "sum" is not found;
// that is why formula text has its call names upper-cased first.
const Entry* findEntry(std::u16string_view name) {
    const Entry* end = kEntries.data() + kEntryCount;
    const Entry* it = std::lower_bound(kEntries.data(), end, name,
                                       [](const Entry& e, std::u16string_view n) { return e.name < n; });
    // A lower_bound hit must also be equal, or "SUMX" would return the next name after it.
    return it != end && it->name == name ? it : nullptr;
}

}  // namespace

// Names known only to Excel are found too, so callers can check counts or prefixes of functions
// BIFF8 cannot number. The pointer is into the constant table.
const FuncInfo* FunctionCatalogue::find(std::u16string_view name) const {
    const Entry* e = findEntry(name);
    return e ? &e->info : nullptr;
}

// userDefinedIndex for unknown names and for names with no BIFF8 number alike.
uint16_t FunctionCatalogue::idByName(std::u16string_view name) const { return infoByName(name).first; }

// A name found without a BIFF8 number gives the same answer as an unknown one: userDefinedIndex
// and mask 0.
std::pair<uint16_t, uint32_t> FunctionCatalogue::infoByName(std::u16string_view name) const {
    const Entry* e = findEntry(name);
    return e && e->biff8 ? std::pair<uint16_t, uint32_t>(e->info.index, e->info.refArgs)
                         : std::pair<uint16_t, uint32_t>(userDefinedIndex, 0);
}

std::u16string_view FunctionCatalogue::nameById(uint32_t index, uint32_t* argCount) const {
    // argCount may be null. When given, it reads 0 for an unknown number.
    if (argCount) *argCount = 0;
    // Numbers past the table or unused give "?". Example: nameById(24, &n) gives "ABS" and n = 1,
    // while 4 gives "SUM" and n = 0.
    if (index >= kNumberRange || kByNumber[index] < 0) return u"?";
    const Entry& e = kEntries[kByNumber[index]];
    if (argCount) *argCount = e.info.argCount;
    return e.name;
}

// Unknown names pass unchecked. With openXml false the most is capped at 30, so a name with 255 as
// its most still refuses 31 arguments for BIFF8. An Open XML call may carry all 255.
void FunctionCatalogue::checkArgumentCount(std::u16string_view name, std::size_t count, bool openXml) const {
    const FuncInfo* e = find(name);
    if (!e) return;
    const std::size_t most = openXml ? e->maxArgs : std::min(e->maxArgs, kBiff8ListEnd);
    if (count < e->minArgs || count > most) throw xlerror("incorrect number of function parameters");
}

// Counts every merged name, those with no BIFF8 number included.
std::size_t FunctionCatalogue::size() const { return kEntryCount; }

// The text put before a function name in Open XML formulas. FunctionPrefix::none and any other
// value give an empty view.
std::u16string_view functionPrefixText(FunctionPrefix prefix) {
    switch (prefix) {
    case FunctionPrefix::future: return u"_xlfn.";
    case FunctionPrefix::worksheet: return u"_xlfn._xlws.";
    default: return {};
    }
}

}  // namespace tabulix
