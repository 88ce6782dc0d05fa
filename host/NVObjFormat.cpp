// The Format object's methods and properties.
#include "host/NVObjFormat.h"

#include "host/Params.h"
#include "host/StyleProperties.h"

namespace ledgerline::host {

namespace {

// Answers Omnis calls on one engine cell format. callMethod dispatches $setBorder and
// $setBorderColor, which map an integer host constant to the engine value and apply it, plus
// $self. getProperty reads 23 properties: most constants go through their maps, the font comes
// back as a new Font object on the same book, and the number format comes back as a constant when
// built in, else as the raw engine id. setProperty mirrors getProperty, with extra checks for
// rotation, font and number format. canAssign accepts the contiguous ids 5100 to 5122.
enum FormatMethod : std::uint32_t { MethodSetBorder = 5000, MethodSetBorderColor, MethodSelf };

// The ids run 5100 to 5122 without gaps, because canAssign tests only PropLocked and
// PropPatternBackgroundColor; reordering or inserting outside the range changes which properties
// are assignable.
enum FormatProperty : std::uint32_t {
    PropLocked = 5100,
    PropHidden,
    PropFont,
    PropNumFormat,
    PropAlignH,
    PropAlignV,
    PropWrap,
    PropRotation,
    PropIndent,
    PropShrinkToFit,
    PropBorderLeft,
    PropBorderRight,
    PropBorderTop,
    PropBorderBottom,
    PropBorderLeftColor,
    PropBorderRightColor,
    PropBorderTopColor,
    PropBorderBottomColor,
    PropBorderDiagonal,
    PropBorderDiagonalColor,
    PropFillPattern,
    PropPatternForegroundColor,
    PropPatternBackgroundColor,
};

// Custom number-format ids start here. setNumFormat drops an id below this that the built-in map
// does not know, without asking the book.
constexpr int FirstCustomNumFormat = 164;

// Accepts 0 to 180 or exactly 255. For example, 90 and 255 pass, while 181 and -1 fail and
// setProperty then leaves the rotation untouched.
bool isRotation(std::int32_t value) { return (value >= 0 && value <= 180) || value == 255; }

}  // namespace

omnis::MsgResult NVObjFormat::callMethod(CallContext& context) {
    int code = CodeNothing;
    if (!hasEngineObject()) {
        context.longErrorText = DependenciesText;
        code = CodeFailed;
    } else {
        // As in the Font object, only the low 16 bits select the method; unknown ids leave
        // CodeNothing.
        switch (callId(context) & 0xFFFF) {
        case MethodSetBorder:
            context.methodName = "$setBorder";
            code = setBorder(context);
            break;
        case MethodSetBorderColor:
            context.methodName = "$setBorderColor";
            code = setBorderColor(context);
            break;
        case MethodSelf:
            context.methodName = "$self";
            code = self(context);
            break;
        default: break;
        }
    }
    reportError(context, code);
    return 0;
}

int NVObjFormat::setBorder(CallContext& context) {
    std::int32_t style;
    // The integer goes straight into borderStyleMap().toEngine with no range check here. Only a
    // missing parameter is an error.
    if (!readIntParam(context, 1, style)) {
        context.longErrorText = "First parameter, borderStyleConstant, is required.";
        return ErrBadParams;
    }
    engineObject()->setBorder(borderStyleMap().toEngine(style));
    return CodeSuccess;
}

int NVObjFormat::setBorderColor(CallContext& context) {
    std::int32_t color;
    // Same pattern as setBorder, with the value mapped through colorMap().
    if (!readIntParam(context, 1, color)) {
        context.longErrorText = "First parameter, borderColor, is required.";
        return ErrBadParams;
    }
    engineObject()->setBorderColor(colorMap().toEngine(color));
    return CodeSuccess;
}

omnis::MsgResult NVObjFormat::getProperty(CallContext& context) {
    HostValue value;
    if (hasEngineObject()) {
        tabulix::IFormat& f = *engineObject();
        switch (callId(context)) {
        case PropLocked: value.setBool(f.locked()); break;
        case PropHidden: value.setBool(f.hidden()); break;
        case PropFont: {
            tabulix::IFont* font = f.font();
            // The new Font object shares this format's book and error owner. With no engine font,
            // or when the object cannot be made, it returns 1 with no value.
            const NVObjBase* made = font ? newFontObject(context, book(), font, errorOwner()) : nullptr;
            if (!made) return 1;
            value.setObjectResult(made, false);
            break;
        }
        case PropNumFormat: {
            // A mapped result of 1 or more is a built-in format and returns its constant text.
            // Otherwise the engine id returns as a number; for example, a custom id 170 comes back
            // as 170.
            const std::int32_t host = numFormatMap().toHost(f.numFormat());
            if (host >= 1)
                setConstant(value, NumFormatConstants.textIdOf(host));
            else
                value.setInt(f.numFormat());
            break;
        }
        case PropAlignH: readConstantProperty(value, alignHMap(), AlignHConstants, f.alignH()); break;
        case PropAlignV: readConstantProperty(value, alignVMap(), AlignVConstants, f.alignV()); break;
        case PropWrap: value.setBool(f.wrap()); break;
        case PropRotation: value.setInt(f.rotation()); break;
        case PropIndent: value.setInt(f.indent()); break;
        case PropShrinkToFit: value.setBool(f.shrinkToFit()); break;
        case PropBorderLeft: readConstantProperty(value, borderStyleMap(), BorderStyleConstants, f.borderLeft()); break;
        case PropBorderRight:
            readConstantProperty(value, borderStyleMap(), BorderStyleConstants, f.borderRight());
            break;
        case PropBorderTop: readConstantProperty(value, borderStyleMap(), BorderStyleConstants, f.borderTop()); break;
        case PropBorderBottom:
            readConstantProperty(value, borderStyleMap(), BorderStyleConstants, f.borderBottom());
            break;
        case PropBorderLeftColor: readConstantProperty(value, colorMap(), ColorConstants, f.borderLeftColor()); break;
        case PropBorderRightColor:
            readConstantProperty(value, colorMap(), ColorConstants, f.borderRightColor());
            break;
        case PropBorderTopColor: readConstantProperty(value, colorMap(), ColorConstants, f.borderTopColor()); break;
        case PropBorderBottomColor:
            readConstantProperty(value, colorMap(), ColorConstants, f.borderBottomColor());
            break;
        case PropBorderDiagonal:
            readConstantProperty(value, borderDiagonalMap(), BorderDiagonalConstants, f.borderDiagonal());
            break;
        case PropBorderDiagonalColor:
            readConstantProperty(value, colorMap(), ColorConstants, f.borderDiagonalColor());
            break;
        case PropFillPattern:
            readConstantProperty(value, fillPatternMap(), FillPatternConstants, f.fillPattern());
            break;
        case PropPatternForegroundColor:
            readConstantProperty(value, colorMap(), ColorConstants, f.patternForegroundColor());
            break;
        case PropPatternBackgroundColor:
            readConstantProperty(value, colorMap(), ColorConstants, f.patternBackgroundColor());
            break;
        // An unknown id returns 1 with no value. With no engine format, the empty value is
        // returned instead.
        default: return 1;
        }
    }
    returnValue(context, value);
    return 1;
}

// A constant or character value is looked up in NumFormatConstants; -1, or a host value the map
// lacks, is ignored. Any other type is read as an engine id. A built-in id passes at once, while a
// custom one must be at least 164 and known to the book. The engine is written only when the id
// differs from the current one.
void NVObjFormat::setNumFormat(const HostValue& value) {
    tabulix::IFormat& f = *engineObject();
    const int type = typeOf(value);
    int id;
    if (type == omnis::TypeConstant || type == omnis::TypeCharacter) {
        const std::int32_t host = readConstant(value, NumFormatConstants);
        if (host == -1 || !numFormatMap().isHostValue(host)) return;
        id = numFormatMap().toEngine(host);
    } else {
        // A custom id must be one of the book's, or the file would name a
        // number format it does not hold.
        id = value.readInt();
        const bool builtIn = numFormatMap().toHost(id) >= 1;
        // For example, 170 is kept only if book()->customNumFormat(170) is non-null. An unmapped
        // 100 is dropped without asking the book, because it is below 164.
        if (!builtIn && (id < FirstCustomNumFormat || !book()->customNumFormat(id))) return;
    }
    if (id != f.numFormat()) f.setNumFormat(id);
}

omnis::MsgResult NVObjFormat::setProperty(CallContext& context) {
    HostValue value(nullptr);
    if (!hasEngineObject() || !getParam(context, 1, value)) return 0;
    tabulix::IFormat& f = *engineObject();
    // These two helpers bind the parameter and the right map, so each case passes only the current
    // engine value and the setter.
    auto color = [&](tabulix::Color current, auto set) {
        writeConstantProperty(value, colorMap(), ColorConstants, current, set);
    };
    auto border = [&](tabulix::BorderStyle current, auto set) {
        writeConstantProperty(value, borderStyleMap(), BorderStyleConstants, current, set);
    };
    switch (callId(context)) {
    case PropLocked: writeIfChanged(value.readBool(), f.locked(), [&](bool v) { f.setLocked(v); }); break;
    case PropHidden: writeIfChanged(value.readBool(), f.hidden(), [&](bool v) { f.setHidden(v); }); break;
    case PropFont:
        // The font is applied only when the parameter resolves to an object with an engine font.
        // Anything else is ignored without error, and no comparison with the current font is made.
        if (tabulix::IFont* font = engineFont(readObjectParam(context, value))) f.setFont(font);
        break;
    case PropNumFormat: setNumFormat(value); break;
    case PropAlignH:
        writeConstantProperty(value, alignHMap(), AlignHConstants, f.alignH(), [&](auto v) { f.setAlignH(v); });
        break;
    case PropAlignV:
        writeConstantProperty(value, alignVMap(), AlignVConstants, f.alignV(), [&](auto v) { f.setAlignV(v); });
        break;
    case PropWrap: writeIfChanged(value.readBool(), f.wrap(), [&](bool v) { f.setWrap(v); }); break;
    case PropRotation:
        // An out-of-range rotation is silently dropped, and the assignment still answers 1.
        if (isRotation(value.readInt()))
            writeIfChanged(value.readInt(), f.rotation(), [&](int v) { f.setRotation(v); });
        break;
    case PropIndent: writeIfChanged(value.readInt(), f.indent(), [&](int v) { f.setIndent(v); }); break;
    case PropShrinkToFit:
        writeIfChanged(value.readBool(), f.shrinkToFit(), [&](bool v) { f.setShrinkToFit(v); });
        break;
    case PropBorderLeft: border(f.borderLeft(), [&](auto v) { f.setBorderLeft(v); }); break;
    case PropBorderRight: border(f.borderRight(), [&](auto v) { f.setBorderRight(v); }); break;
    case PropBorderTop: border(f.borderTop(), [&](auto v) { f.setBorderTop(v); }); break;
    case PropBorderBottom: border(f.borderBottom(), [&](auto v) { f.setBorderBottom(v); }); break;
    case PropBorderLeftColor: color(f.borderLeftColor(), [&](auto v) { f.setBorderLeftColor(v); }); break;
    case PropBorderRightColor: color(f.borderRightColor(), [&](auto v) { f.setBorderRightColor(v); }); break;
    case PropBorderTopColor: color(f.borderTopColor(), [&](auto v) { f.setBorderTopColor(v); }); break;
    case PropBorderBottomColor: color(f.borderBottomColor(), [&](auto v) { f.setBorderBottomColor(v); }); break;
    case PropBorderDiagonal:
        writeConstantProperty(value, borderDiagonalMap(), BorderDiagonalConstants, f.borderDiagonal(),
                              [&](auto v) { f.setBorderDiagonal(v); });
        break;
    case PropBorderDiagonalColor:
        color(f.borderDiagonalColor(), [&](auto v) { f.setBorderDiagonalColor(v); });
        break;
    case PropFillPattern:
        writeConstantProperty(value, fillPatternMap(), FillPatternConstants, f.fillPattern(),
                              [&](auto v) { f.setFillPattern(v); });
        break;
    case PropPatternForegroundColor:
        color(f.patternForegroundColor(), [&](auto v) { f.setPatternForegroundColor(v); });
        break;
    case PropPatternBackgroundColor:
        color(f.patternBackgroundColor(), [&](auto v) { f.setPatternBackgroundColor(v); });
        break;
    default: break;
    }
    // Answers 1 for every id, including unknown ids and rejected values. Only a missing engine
    // format or parameter answers 0.
    return 1;
}

omnis::MsgResult NVObjFormat::canAssign(CallContext&, std::uint32_t propertyId) {
    // For example, 5100 to 5122 answer 1; method ids such as 5000 answer 0.
    return propertyId >= PropLocked && propertyId <= PropPatternBackgroundColor ? 1 : 0;
}

}  // namespace ledgerline::host
