// The Font object's method and properties.
#include "host/NVObjFont.h"

#include "host/Params.h"
#include "host/StyleProperties.h"

namespace ledgerline::host {

namespace {

// Answers Omnis calls on one engine font. callMethod handles only $self and fails when no engine
// font is attached. getProperty reads eight properties and maps colour, script and underline
// through host constant tables. setProperty reads parameter 1 and routes it through helpers that
// take the current engine value; the name is compared by hand and written only when it differs.
// canAssign accepts the whole id range, so every property is assignable.
constexpr std::uint32_t MethodSelf = 6000;

// The ids run 6100 to 6107 without gaps, because canAssign tests only the first and last; a new
// property must stay inside that range.
enum FontProperty : std::uint32_t {
    PropSize = 6100,
    PropItalic,
    PropStrikeOut,
    PropColor,
    PropBold,
    PropScript,
    PropUnderline,
    PropFontName,
};

}  // namespace

omnis::MsgResult NVObjFont::callMethod(CallContext& context) {
    int code = CodeNothing;
    if (!hasEngineObject()) {
        context.longErrorText = DependenciesText;
        code = CodeFailed;
    } else if ((callId(context) & 0xFFFF) == MethodSelf) {
        context.methodName = "$self";
        code = self(context);
    }
    reportError(context, code);
    // Returns 0 whatever happened; the outcome reaches the host only through reportError.
    return 0;
}

omnis::MsgResult NVObjFont::getProperty(CallContext& context) {
    HostValue value;
    if (hasEngineObject()) {
        tabulix::IFont& font = *engineObject();
        switch (callId(context)) {
        case PropSize: value.setInt(font.size()); break;
        case PropItalic: value.setBool(font.italic()); break;
        case PropStrikeOut: value.setBool(font.strikeOut()); break;
        case PropColor: readConstantProperty(value, colorMap(), ColorConstants, font.color()); break;
        case PropBold: value.setBool(font.bold()); break;
        case PropScript: readConstantProperty(value, scriptMap(), ScriptConstants, font.script()); break;
        case PropUnderline: readConstantProperty(value, underlineMap(), UnderlineConstants, font.underline()); break;
        case PropFontName: value.setText(font.name()); break;
        // An unknown id returns 1 without a return value. With no engine font, the empty value is
        // returned for every id.
        default: return 1;
        }
    }
    returnValue(context, value);
    return 1;
}

omnis::MsgResult NVObjFont::setProperty(CallContext& context) {
    HostValue value(nullptr);
    // Answering 0 tells the host the assignment did not happen; this covers a missing engine font
    // or a missing parameter.
    if (!hasEngineObject() || !getParam(context, 1, value)) return 0;
    tabulix::IFont& font = *engineObject();
    switch (callId(context)) {
    case PropSize: writeIfChanged(value.readInt(), font.size(), [&](int v) { font.setSize(v); }); break;
    case PropItalic: writeIfChanged(value.readBool(), font.italic(), [&](bool v) { font.setItalic(v); }); break;
    case PropStrikeOut:
        writeIfChanged(value.readBool(), font.strikeOut(), [&](bool v) { font.setStrikeOut(v); });
        break;
    case PropColor:
        writeConstantProperty(value, colorMap(), ColorConstants, font.color(), [&](auto v) { font.setColor(v); });
        break;
    case PropBold: writeIfChanged(value.readBool(), font.bold(), [&](bool v) { font.setBold(v); }); break;
    case PropScript:
        writeConstantProperty(value, scriptMap(), ScriptConstants, font.script(), [&](auto v) { font.setScript(v); });
        break;
    case PropUnderline:
        writeConstantProperty(value, underlineMap(), UnderlineConstants, font.underline(),
                              [&](auto v) { font.setUnderline(v); });
        break;
    case PropFontName: {
        const char16_t* current = font.name();
        const std::u16string name = wideTextOf(value);
        // The name is written only when the engine reports a current name and the new one differs.
        // A rejected setName answers 0, and a null current name writes nothing.
        if (current && name != current && !font.setName(name.c_str())) return 0;
        break;
    }
    default: break;
    }
    return 1;
}

omnis::MsgResult NVObjFont::canAssign(CallContext&, std::uint32_t propertyId) {
    // For example, 6100 to 6107 answer 1; 6108 or 5100 answer 0.
    return propertyId >= PropSize && propertyId <= PropFontName ? 1 : 0;
}

}  // namespace ledgerline::host
