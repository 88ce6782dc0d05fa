// Set-up, copy, $self and typed engine access of Format and Font objects.
#include "host/StyleObject.h"

#include "host/ListBuilders.h"
#include "host/Params.h"

namespace ledgerline::host {

template <class Engine, std::uint32_t ClassId>
omnis::MsgResult StyleObject<Engine, ClassId>::listMethods(CallContext& context) {
    return listMethodRows(context, methodRows(ClassId));
}

template <class Engine, std::uint32_t ClassId>
omnis::MsgResult StyleObject<Engine, ClassId>::listProperties(CallContext& context) {
    return listPropertyRows(context, propertyRows(ClassId));
}

template <class Engine, std::uint32_t ClassId>
void StyleObject<Engine, ClassId>::copyFrom(const NVObjBase& other) {
    const auto* same = dynamic_cast<const StyleObject*>(&other);
    if (!same) return;
    copyBase(other);
    _book = same->_book;
    _object = same->_object;
}

template <class Engine, std::uint32_t ClassId>
int StyleObject<Engine, ClassId>::self(CallContext& context) {
    bool asReference = true;
    if (paramCount(context.info) > 0 && !readBoolParam(context, 1, asReference)) {
        context.longErrorText = "First parameter, asObjRef, is unrecognized.  Expected boolean.";
        return ErrBadParams;
    }
    auto* made = dynamic_cast<StyleObject*>(newResultObject(ClassId, context));
    if (!made) {
        context.longErrorText = ClassId == ClassFormat ? "Format object returned empty." : "Font object returned empty.";
        return CodeFailed;
    }
    made->setup(_book, _object);
    made->setErrorOwner(errorOwner());
    HostValue result;
    result.setObjectResult(made, asReference);
    returnValue(context, result);
    return CodeSuccess;
}

template class StyleObject<tabulix::IFormat, ClassFormat>;
template class StyleObject<tabulix::IFont, ClassFont>;

void setupFormatOrFont(NVObjBase* object, BookShare book, tabulix::IFormat* format) {
    if (auto* target = dynamic_cast<FormatObject*>(object)) target->setup(std::move(book), format);
}

void setupFormatOrFont(NVObjBase* object, BookShare book, tabulix::IFont* font) {
    if (auto* target = dynamic_cast<FontObject*>(object)) target->setup(std::move(book), font);
}

tabulix::IFormat* engineFormat(const NVObjBase* object) {
    const auto* format = dynamic_cast<const FormatObject*>(object);
    return format && format->hasEngineObject() ? format->engineObject() : nullptr;
}

tabulix::IFont* engineFont(const NVObjBase* object) {
    const auto* font = dynamic_cast<const FontObject*>(object);
    return font && font->hasEngineObject() ? font->engineObject() : nullptr;
}

NVObjBase* newFormatObject(CallContext& context, const BookShare& book, tabulix::IFormat* format,
                           omnis::HostKey errorOwner) {
    NVObjBase* made = newFormatResult(context);
    if (!made) return nullptr;
    setupFormatOrFont(made, book, format);
    made->setErrorOwner(errorOwner);
    return made;
}

NVObjBase* newFontObject(CallContext& context, const BookShare& book, tabulix::IFont* font,
                         omnis::HostKey errorOwner) {
    NVObjBase* made = newFontResult(context);
    if (!made) return nullptr;
    setupFormatOrFont(made, book, font);
    made->setErrorOwner(errorOwner);
    return made;
}

}  // namespace ledgerline::host
