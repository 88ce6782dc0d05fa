// XMLSheetImplT: validation rules of cell ranges, and ranges whose error
// indicators are switched off (ignored errors).
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellArea.h"
#include "engine/ExcelLimits.h"
#include "engine/NumberText.h"
#include "engine/StatusMessage.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <cmath>
#include <string>

namespace tabulix {

namespace {

// The attribute texts of the enumerations, by value.
constexpr const char16_t* validationTypes[] = {u"none", u"whole",      u"decimal", u"list",
                                               u"date", u"time",       u"textLength", u"custom"};
constexpr const char16_t* validationOperators[] = {u"between",  u"notBetween",      u"equal",       u"notEqual",
                                                   u"lessThan", u"lessThanOrEqual", u"greaterThan", u"greaterThanOrEqual"};
constexpr const char16_t* validationErrorStyles[] = {u"stop", u"warning", u"information"};

// Looks up the text written for an enumeration value. A negative or past-the-end value gives
// nullptr, and callers then leave that attribute out. For example, value 8 against the eight
// entries of validationTypes gives nullptr.
template <size_t N>
const char16_t* enumText(const char16_t* const (&texts)[N], int value) {
    return value >= 0 && size_t(value) < N ? texts[value] : nullptr;
}

// The ignored-error attributes by their bit of IgnoredError.
template <class E>
struct IgnoredFlag {
    // Each bit in the table is a distinct power of two. ORing the bits of the attributes that read
    // true therefore rebuilds an IgnoredError value.
    int bit;
    // Reads true only when the attribute is present and true, so an absent attribute counts as
    // false.
    bool (*get)(const E&);
    void (*set)(E&, bool);
    // Removes the attribute instead of writing false, so unrequested flags are not written at all.
    void (*unset)(E&);
};

// Builds one table entry from a field name by pasting it into the element's isset_, get_, set_ and
// unset_ accessors.
#define LEDGERLINE_IGNORED(bit, field)                                                              \
    IgnoredFlag<E>{bit, [](const E& e) { return e.isset_##field() && e.get_##field(); },           \
                   [](E& e, bool v) { e.set_##field(v); }, [](E& e) { e.unset_##field(); }}

// The eight entries cover bits 1 to 128, one per ignored-error attribute.
template <class E>
std::array<IgnoredFlag<E>, 8> ignoredFlags() {
    return {LEDGERLINE_IGNORED(1, evalError),          LEDGERLINE_IGNORED(2, emptyCellReference),
            LEDGERLINE_IGNORED(4, numberStoredAsText), LEDGERLINE_IGNORED(8, formulaRange),
            LEDGERLINE_IGNORED(16, formula),           LEDGERLINE_IGNORED(32, twoDigitTextYear),
            LEDGERLINE_IGNORED(64, unlockedFormula),   LEDGERLINE_IGNORED(128, listDataValidation)};
}
#undef LEDGERLINE_IGNORED

// Whether the range text covers the area, its corners in order (a single
// cell: the same text).
bool covers(const std::u16string& range, const std::u16string& text, const CellArea& area) {
    // A single cell is matched by exact text, so "B2" covers only a new range whose text is "B2".
    if (range.find(u':') == std::u16string::npos) return range == text;
    const CellArea held = CellArea::read(range);
    // Both corners of the new area must lie inside the held range. For example, held "A1:C3"
    // covers "B2:C3", but not "B2:D3", which is then added beside it.
    return held.holds(area.rowFirst, area.colFirst) && held.holds(area.rowLast, area.colLast);
}

}  // namespace

// Adds one validation rule for the range. The text checks, formula conversion, length limits and
// checkNewValidation all run before the rule is appended, so a call refused by any of them adds
// nothing.
template <class C, class F>
void XMLSheetImplT<C, F>::addDataValidation(ValidationType type, ValidationOperator op, int rowFirst, int rowLast,
                                            int colFirst, int colLast, const C* value1, const C* value2,
                                            bool allowBlank, bool showDropDown, bool showInputMessage,
                                            bool showErrorMessage, const C* promptTitle, const C* prompt,
                                            const C* errorTitle, const C* error, ValidationErrorStyle errorStyle) {
    guarded(message(), [&] {
        const std::u16string range = rangeText({rowFirst, colFirst, rowLast, colLast});
        // Null texts are skipped, and each text given is checked before anything is stored.
        for (const C* text : {value1, value2, promptTitle, prompt, errorTitle, error})
            if (text) checkXmlText(text);
        // The values are formulas (a list of values is one string constant),
        // kept in A1 style whatever the book's reference style.
        std::u16string formulas[2];
        // Index 0 holds value1 and index 1 holds value2. A null or empty value leaves its slot as
        // an empty string.
        for (int i = 0; i < 2; ++i)
            if (const C* text = i ? value2 : value1; text && *text) formulas[i] = formulaFromCaller(text, false);
        // Excel refuses longer titles and messages.
        auto longer = [](const C* text, size_t most) { return text && std::char_traits<C>::length(text) > most; };
        // The limits count code units of C as std::char_traits measures them, not displayed
        // characters.
        if (longer(promptTitle, 32) || longer(errorTitle, 32))
            throw xlerror("validation title must be at most 32 characters");
        if (longer(prompt, 255) || longer(error, 255))
            throw xlerror("validation message must be at most 255 characters");
        // The const lookup reads the current rule count without touching the tree. A missing
        // dataValidations element counts as zero rules.
        const auto* held = std::as_const(this->_root).get_dataValidations();
        checkNewValidation(held ? held->size_dataValidation() : 0);
        auto& rules = this->_root.get_dataValidations();
        rules.append_dataValidation();
        auto& rule = rules.back_dataValidation();
        // The new rule covers only this one range.
        rule.set_sqref({range});
        if (const char16_t* text = enumText(validationTypes, type)) rule.set_type(text);
        if (const char16_t* text = enumText(validationOperators, op)) rule.set_operator(text);
        // formula1 is written whenever value1 is non-null, even when it was empty and its slot is
        // therefore an empty string.
        if (value1) rule.set_formula1(formulas[0]);
        if (value2) rule.set_formula2(formulas[1]);
        // Both slots are passed on, including empty ones.
        for (const auto& formula : formulas) formulaEntered(formula);
        rule.set_allowBlank(allowBlank);
        rule.set_showDropDown(showDropDown);
        rule.set_showInputMessage(showInputMessage);
        rule.set_showErrorMessage(showErrorMessage);
        if (promptTitle) rule.set_promptTitle(promptTitle);
        if (prompt) rule.set_prompt(prompt);
        if (errorTitle) rule.set_errorTitle(errorTitle);
        if (error) rule.set_error(error);
        if (const char16_t* text = enumText(validationErrorStyles, errorStyle)) rule.set_errorStyle(text);
    });
}

// Writes both numbers as text and passes them to addDataValidation, so every check there applies
// as well.
template <class C, class F>
void XMLSheetImplT<C, F>::addDataValidationDouble(ValidationType type, ValidationOperator op, int rowFirst,
                                                  int rowLast, int colFirst, int colLast, double value1,
                                                  double value2, bool allowBlank, bool showDropDown,
                                                  bool showInputMessage, bool showErrorMessage,
                                                  const C* promptTitle, const C* prompt, const C* errorTitle,
                                                  const C* error, ValidationErrorStyle errorStyle) {
    // Both values must be finite, even when the operator uses only one. A refused call is reported
    // through guarded and adds no rule.
    if (!std::isfinite(value1) || !std::isfinite(value2)) {
        guarded(message(), [] { throw xlerror("value must be a finite number"); });
        return;
    }
    const std::u16string text1 = doubleToWstr(value1);
    const std::u16string text2 = doubleToWstr(value2);
    addDataValidation(type, op, rowFirst, rowLast, colFirst, colLast, text1.c_str(), text2.c_str(), allowBlank,
                      showDropDown, showInputMessage, showErrorMessage, promptTitle, prompt, errorTitle, error,
                      errorStyle);
}

// Drops the whole dataValidations element with every rule in it. Calling this when there is none
// is reported as an error.
template <class C, class F>
void XMLSheetImplT<C, F>::removeDataValidations() {
    guarded(message(), [&] {
        if (!this->_root.has_dataValidations()) throw xlerror("data validations are not found");
        this->_root.unset_dataValidations();
    });
}

// Adds the range to an existing ignoredError element with exactly the same flags, or else appends
// a new element.
template <class C, class F>
bool XMLSheetImplT<C, F>::addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, IgnoredError flags) {
    return guarded(message(), [&] {
        const std::u16string range = rangeText({rowFirst, colFirst, rowLast, colLast});
        // Putting the corners in order lets covers compare them whatever order the caller passed.
        const CellArea area = CellArea{rowFirst, colFirst, rowLast, colLast}.inOrder();
        auto& list = this->_root.get_ignoredErrors();
        using Element = std::remove_reference_t<decltype(list.get_ignoredError(0))>;
        const auto table = ignoredFlags<Element>();
        // Only an exact flag match counts. An element with bits 1|16 = 17 does not take a call for
        // flags 1.
        for (size_t i = 0; i < list.size_ignoredError(); ++i) {
            auto& element = list.get_ignoredError(i);
            int bits = 0;
            for (const auto& flag : table) bits |= flag.get(element) ? flag.bit : 0;
            if (bits != int(flags)) continue;
            // A range already inside one of the element's ranges is refused. A partial overlap is
            // added as a further range.
            for (const std::u16string& existing : element.get_sqref())
                if (covers(existing, range, area))
                    throw xlerror("ignored error already exists");
            // The range list is copied, extended and written back, rather than edited in place.
            auto sqref = element.get_sqref();
            sqref.push_back(range);
            element.set_sqref(sqref);
            return true;
        }
        list.append_ignoredError();
        auto& element = list.back_ignoredError();
        // Bits not in flags are unset, so the new element carries only the requested attributes.
        for (const auto& flag : table) {
            if (int(flags) & flag.bit) flag.set(element, true);
            else flag.unset(element);
        }
        element.set_sqref({range});
        return true;
    });
}

}  // namespace tabulix
