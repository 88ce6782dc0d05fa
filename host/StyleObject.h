// The common ground of the Format and Font objects: the engine format or
// font they stand for with a share of its book, their set-up, copy and $self,
// and the typed access to the engine object behind any component object, so
// that an object of another class never hands its engine object on.
#pragma once

#include "host/BookShare.h"
#include "host/CallContext.h"
#include "host/ClassTables.h"
#include "host/TabledObject.h"

namespace ledgerline::host {

template <class Engine, std::uint32_t ClassId>
class StyleObject : public TabledObject<ClassId> {
public:
    using TabledObject<ClassId>::TabledObject;

    void copyFrom(const NVObjBase& other) override;

    void setup(BookShare book, Engine* object) {
        _book = std::move(book);
        _object = object;
    }
    Engine* engineObject() const { return _object; }
    bool hasEngineObject() const { return _book && _object; }
    const BookShare& book() const { return _book; }

protected:
    // $self: a second object of this class for the same engine object,
    // returned as an object reference unless parameter 1 is false.
    int self(CallContext& context);

private:
    BookShare _book;
    Engine* _object = nullptr;
};

using FormatObject = StyleObject<tabulix::IFormat, ClassFormat>;
using FontObject = StyleObject<tabulix::IFont, ClassFont>;

// Sets up a Format (Font) object; nothing for an object of another class.
void setupFormatOrFont(NVObjBase* object, BookShare book, tabulix::IFormat* format);
void setupFormatOrFont(NVObjBase* object, BookShare book, tabulix::IFont* font);

// The engine format (font) of a Format (Font) object; null for an object of
// another class or one not set up.
tabulix::IFormat* engineFormat(const NVObjBase* object);
tabulix::IFont* engineFont(const NVObjBase* object);

// A new Format (Font) instance from the host, set up and given the error
// owner; null when the host made none.
NVObjBase* newFormatObject(CallContext& context, const BookShare& book, tabulix::IFormat* format,
                           omnis::HostKey errorOwner);
NVObjBase* newFontObject(CallContext& context, const BookShare& book, tabulix::IFont* font,
                         omnis::HostKey errorOwner);

}  // namespace ledgerline::host
