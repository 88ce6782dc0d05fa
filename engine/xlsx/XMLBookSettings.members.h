// XMLBookImplT settings kept in the workbook part and the content types: the
// reference style, the date system and the template flag.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/RelationshipTypes.h"

namespace tabulix {

// Reads without creating anything: std::as_const selects the const getter, which yields a pointer
// that is null when the workbook has no calcPr, so an untouched book reports A1 style.
template <class C, class F>
bool XMLBookImplT<C, F>::refR1C1() {
    const auto* calcPr = std::as_const(_package.root).get_calcPr();
    return calcPr && calcPr->isset_refMode() && calcPr->get_refMode() == u"R1C1";
}

template <class C, class F>
void XMLBookImplT<C, F>::setRefR1C1(bool refR1C1) {
    guarded(_message, [&] {
        // A calcPr made here gets calcId 125725, the value forceFullCalcOnLoad gives a new one; an
        // existing calcPr keeps its own calcId and only its refMode changes.
        bool fresh = !_package.root.has_calcPr();
        auto& calcPr = _package.root.get_calcPr();
        if (fresh) calcPr.set_calcId(125725);
        calcPr.set_refMode(refR1C1 ? u"R1C1" : u"A1");
    });
}

template <class C, class F>
bool XMLBookImplT<C, F>::isDate1904() {
    const auto* pr = std::as_const(_package.root).get_workbookPr();
    return pr && pr->isset_date1904() && pr->get_date1904();
}

template <class C, class F>
void XMLBookImplT<C, F>::setDate1904(bool date1904) {
    std::string previous = _message;
    guarded(_message, [&] {
        auto& pr = _package.root.get_workbookPr();
        // The attribute is written only when it is already there or when it turns the 1904 system
        // on, so clearing it on a book that never had it adds nothing to workbookPr.
        if (pr.isset_date1904() || date1904) pr.set_date1904(date1904);
    });
    // When the call ends with "ok", the message from before the call is put back, so a successful
    // setDate1904 leaves the last reported message as it was, while a failure's message stays.
    if (_message == "ok") _message.swap(previous);
}

namespace {

bool macroEnabled(const std::u16string& type) {
    return type == contentType::workbookMacro || type == contentType::workbookTemplateMacro;
}

}  // namespace

template <class C, class F>
bool XMLBookImplT<C, F>::isTemplate() {
    return guarded(_message, [&] {
        if (!_package.contentTypes) throw xlerror("workbook content types are not found");
        // The template flag is not stored anywhere else: it is read from the content type
        // registered for the workbook part, and both plain and macro template types count.
        std::u16string type = _package.contentTypes->contentType(partPath(this));
        return type == contentType::workbookTemplate || type == contentType::workbookTemplateMacro;
    });
}

template <class C, class F>
void XMLBookImplT<C, F>::setTemplate(bool tmpl) {
    guarded(_message, [&] {
        if (!_package.contentTypes) throw xlerror("workbook content types are not found");
        std::u16string part = partPath(this);
        // The macro half of the type is kept and only the template half changes: a workbookMacro
        // book with tmpl true becomes workbookTemplateMacro, and any other type, none included,
        // becomes workbook or workbookTemplate.
        bool macro = macroEnabled(_package.contentTypes->contentType(part));
        const char16_t* type = macro ? (tmpl ? contentType::workbookTemplateMacro : contentType::workbookMacro)
                                     : (tmpl ? contentType::workbookTemplate : contentType::workbook);
        _package.contentTypes->setOverride(part, type);
    });
}

}  // namespace tabulix
