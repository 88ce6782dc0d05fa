// Set-up, copy, $self and typed engine access of Format and Font objects.
#include "host/StyleObject.h"

#include "host/Params.h"

namespace ledgerline::host {

template <class Engine, std::uint32_t ClassId>
void StyleObject<Engine, ClassId>::copyFrom(const NVObjBase& other) {
    // Only an object of the very same instantiation is copied. Any other object leaves this one
    // untouched, base part included.
    const auto* same = dynamic_cast<const StyleObject*>(&other);
    if (!same) return;
    this->copyBase(other);
    // The copy stands for the same engine object as the source, so changes made through either
    // show in both.
    _book = same->_book;
    _object = same->_object;
}

template <class Engine, std::uint32_t ClassId>
int StyleObject<Engine, ClassId>::self(CallContext& context) {
    // With no parameters the result is an object reference. A parameter 1 that is present must
    // read as a boolean 0 or 1.
    bool asReference = true;
    if (paramCount(context.info) > 0 && !readBoolParam(context, 1, asReference)) {
        context.longErrorText = "First parameter, asObjRef, is unrecognized.  Expected boolean.";
        return ErrBadParams;
    }
    // The host's instance may be missing or of another class; either case gives a null cast, and
    // the call fails.
    auto* made = dynamic_cast<StyleObject*>(newResultObject(ClassId, context));
    if (!made) {
        context.longErrorText = ClassId == ClassFormat ? "Format object returned empty." : "Font object returned empty.";
        return CodeFailed;
    }
    // The new object gets this one's book, its engine object and its error owner, so errors raised
    // through it go where this object's errors go.
    made->setup(_book, _object);
    made->setErrorOwner(this->errorOwner());
    returnObject(context, made, asReference);
    return CodeSuccess;
}

// The member definitions live in this file, so the two instantiations that other files use are
// made here.
template class StyleObject<tabulix::IFormat, ClassFormat>;
template class StyleObject<tabulix::IFont, ClassFont>;

namespace {

template <class Object, class Engine>
void setupStyle(NVObjBase* object, BookShare book, Engine* engine) {
    // An object of another class is left as it is.
    if (auto* target = dynamic_cast<Object*>(object)) target->setup(std::move(book), engine);
}

template <class Object>
auto engineOf(const NVObjBase* object) -> decltype(static_cast<const Object*>(nullptr)->engineObject()) {
    const auto* style = dynamic_cast<const Object*>(object);
    return style && style->hasEngineObject() ? style->engineObject() : nullptr;
}

template <class Object, class Engine>
NVObjBase* newStyle(CallContext& context, std::uint32_t classId, const BookShare& book, Engine* engine,
                    omnis::HostKey errorOwner) {
    // If the host's instance is of another class, setup is skipped, but the error owner is still
    // set and the object is still returned.
    NVObjBase* made = newResultObject(classId, context);
    if (!made) return nullptr;
    setupStyle<Object>(made, book, engine);
    made->setErrorOwner(errorOwner);
    return made;
}

}  // namespace

void setupFormatOrFont(NVObjBase* object, BookShare book, tabulix::IFormat* format) {
    setupStyle<FormatObject>(object, std::move(book), format);
}

void setupFormatOrFont(NVObjBase* object, BookShare book, tabulix::IFont* font) {
    setupStyle<FontObject>(object, std::move(book), font);
}

tabulix::IFormat* engineFormat(const NVObjBase* object) { return engineOf<FormatObject>(object); }

tabulix::IFont* engineFont(const NVObjBase* object) { return engineOf<FontObject>(object); }

NVObjBase* newFormatObject(CallContext& context, const BookShare& book, tabulix::IFormat* format,
                           omnis::HostKey errorOwner) {
    return newStyle<FormatObject>(context, ClassFormat, book, format, errorOwner);
}

NVObjBase* newFontObject(CallContext& context, const BookShare& book, tabulix::IFont* font,
                         omnis::HostKey errorOwner) {
    return newStyle<FontObject>(context, ClassFont, book, font, errorOwner);
}

}  // namespace ledgerline::host
