// XMLBookImplT part copies and clean-up: a copied sheet's relationships with
// its own drawings, their pictures and charts; and the parts a removed sheet
// alone reached, dropped with it.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/Drawing.h"
#include "engine/xlsx/PartName.h"

#include <deque>

namespace tabulix {

namespace {

constexpr char16_t userShapesContent[] = u"application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml";

// The target by which the part from names the part to: "../drawings/drawing2.xml"
// from "/xl/worksheets/sheet2.xml".
std::u16string relativeTarget(const std::u16string& from, const std::u16string& to) {
    // Both directories get a trailing '/' so the last directory counts as shared when the two
    // parts sit side by side: "/xl/worksheets/" against itself gives a common length of the whole
    // string, while without the slash only "/xl/" would match.
    std::u16string fromDir = dirOfPartPath(from) + u"/", toDir = dirOfPartPath(to) + u"/";
    size_t common = 0;
    // common moves only at a '/' matched in both paths, so it ends at the last shared directory
    // and never inside a name: "/xl/worksheets/" and "/xl/drawings/" give 4, the length of "/xl/".
    for (size_t i = 0; i < fromDir.size() && i < toDir.size() && fromDir[i] == toDir[i]; ++i)
        if (fromDir[i] == u'/') common = i + 1;
    std::u16string target;
    // Each '/' of the source directory beyond the shared part costs one "../": with common 4,
    // "/xl/worksheets/" leaves one slash, so "/xl/drawings/drawing2.xml" becomes "../" plus
    // "drawings/drawing2.xml".
    for (size_t i = common; i < fromDir.size(); ++i)
        if (fromDir[i] == u'/') target += u"../";
    return target + to.substr(common);
}

// "/xl/media/image" of "/xl/media/image12.png".
std::u16string partStem(const std::u16string& path) {
    // A dot counts as the extension only when it follows the last '/', so a dotted directory name
    // is not cut.
    size_t dot = path.rfind(u'.');
    size_t slash = path.rfind(u'/');
    // Trailing digits are stripped so the stem carries no number of the source part's name.
    std::u16string stem = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash) ? path.substr(0, dot) : path;
    while (!stem.empty() && stem.back() >= u'0' && stem.back() <= u'9') stem.pop_back();
    return stem;
}

}  // namespace

// Sheet relationships start as a copy of the source's; with none, nothing is made. Each drawing
// gets a copy, each internal target of a drawing that is bytes or a drawing gets one, and each
// chart's user-shape drawings get one; a relationships part is written at every level once its
// targets point at the copies.
template <class C, class F>
void XMLBookImplT<C, F>::copySheetParts(const std::u16string& newSheetPath, const std::u16string& sourcePath) {
    const std::u16string drawingType = F::rel.drawing, userShapesType = F::rel.chartUserShapes;
    auto* sourceRels = findPart<Relationships>(relsPartName(sourcePath));
    if (!sourceRels) return;
    auto rels = std::make_unique<Relationships>(*sourceRels);
    // Parts the copy shares keep their targets, read from the copy's place.
    if (dirOfPartPath(sourcePath) != dirOfPartPath(newSheetPath))
        for (int i = 0; i < rels->size(); ++i)
            if (!rels->externalAt(i)) {
                std::u16string path = resolveRelationshipTarget(sourcePath, rels->targetAt(i));
                if (!path.empty()) rels->setTargetAt(i, relativeTarget(newSheetPath, path));
            }

    // Copies a part kept as bytes (or a drawing) under a fresh name of the same stem and
    // extension, with its content type; empty when there is no such part.
    auto copyPart = [&](const std::u16string& path, const std::u16string& stem, const std::u16string& extension,
                        const std::u16string& type) -> std::u16string {
        std::unique_ptr<XFile> copy;
        // When a drawing part is also found at the path, it takes the place of the byte copy.
        if (auto* part = findPart<BinaryFile>(path)) copy = std::make_unique<BinaryFile>(*part);
        if (auto* part = findPart<typename F::DrawingPart>(path))
            copy = std::make_unique<typename F::DrawingPart>(*part);
        if (!copy) return {};
        std::u16string made = addPart(std::move(copy), stem, extension.empty() ? u"xml" : extension);
        // Without a given type the copy takes the source's content type; an empty one sets no
        // override.
        std::u16string contentType = type.empty() ? _package.contentTypes->contentType(path) : type;
        if (!contentType.empty()) _package.contentTypes->setOverride(made, contentType);
        return made;
    };

    for (int n = 0, count = rels->countByType(drawingType); n < count; ++n) {
        // Resolving against the new sheet finds the source drawing, as the targets were already
        // made relative to the new sheet above.
        std::u16string drawingPath = resolveRelationshipTarget(newSheetPath, rels->targetByTypeAt(n, drawingType));
        std::u16string newDrawing = copyPart(drawingPath, u"/xl/drawings/drawing", u"xml", {});
        if (newDrawing.empty()) continue;
        // The n-th drawing target is replaced in place, so count stays valid for the rest of the
        // loop.
        rels->setTargetByTypeAt(n, relativeTarget(newSheetPath, newDrawing), drawingType);
        // A drawing without relationships keeps its copy but gets no relationships part of its
        // own.
        auto* drawingRels = findPart<Relationships>(relsPartName(drawingPath));
        if (!drawingRels) continue;
        auto newDrawingRels = std::make_unique<Relationships>(*drawingRels);
        for (int i = 0; i < newDrawingRels->size(); ++i) {
            if (newDrawingRels->externalAt(i)) continue;
            // Copied relationships still hold the source drawing's targets, so they are resolved
            // from drawingPath, then made relative to the new drawing.
            std::u16string path = resolveRelationshipTarget(drawingPath, newDrawingRels->targetAt(i));
            std::u16string newPath = copyPart(path, partStem(path), fileExtension(path), {});
            if (newPath.empty()) continue;
            newDrawingRels->setTargetAt(i, relativeTarget(newDrawing, newPath));
            // In a chart's relationships only the user-shape drawings are copied; other targets
            // stay as in the source.
            auto* chartRels = findPart<Relationships>(relsPartName(path));
            if (!chartRels) continue;
            auto newChartRels = std::make_unique<Relationships>(*chartRels);
            for (int s = 0, shapes = newChartRels->countByType(userShapesType); s < shapes; ++s) {
                std::u16string shapesPath = resolveRelationshipTarget(path, newChartRels->targetByTypeAt(s, userShapesType));
                // User shapes are filed under the drawings stem, with their content type given
                // rather than read from the source.
                std::u16string newShapes = copyPart(shapesPath, u"/xl/drawings/drawing", u"xml", userShapesContent);
                if (!newShapes.empty())
                    newChartRels->setTargetByTypeAt(s, relativeTarget(newPath, newShapes), userShapesType);
            }
            setPart(std::move(newChartRels), relsPartName(newPath));
        }
        setPart(std::move(newDrawingRels), relsPartName(newDrawing));
    }
    setPart(std::move(rels), relsPartName(newSheetPath));
}

template <class C, class F>
std::set<std::u16string, NoCaseLess> XMLBookImplT<C, F>::partsReachedFrom(const std::u16string& start) const {
    // Breadth-first walk over internal relationships; "/" stands for the package, whose
    // relationships are "/_rels/.rels". Only parts held in _package.parts are entered, each once,
    // under their stored spelling; start itself is in the result only if something leads back to
    // it.
    std::set<std::u16string, NoCaseLess> seen;
    std::deque<std::u16string> queue{start};
    while (!queue.empty()) {
        std::u16string part = std::move(queue.front());
        queue.pop_front();
        auto* rels = findPart<Relationships>(part == u"/" ? std::u16string(u"/_rels/.rels") : relsPartName(part));
        if (!rels) continue;
        for (int i = 0; i < rels->size(); ++i) {
            if (rels->externalAt(i)) continue;
            std::u16string path = resolveRelationshipTarget(part, rels->targetAt(i));
            auto it = _package.parts.find(path);
            if (it != _package.parts.end() && seen.insert(it->first).second) queue.push_back(it->first);
        }
    }
    return seen;
}

template <class C, class F>
void XMLBookImplT<C, F>::dropUnreachableParts(const std::set<std::u16string, NoCaseLess>& candidates) {
    // A candidate goes only when the package no longer reaches it, no picture names it, it exists,
    // and it is none of the book's core parts; its relationships part and both content-type
    // overrides go with it, but the parts those relationships name stay unless they are candidates
    // too.
    auto reachable = partsReachedFrom(u"/");
    for (const auto& path : candidates) {
        if (reachable.count(path) || pictureIndex(path) >= 0) continue;
        auto it = _package.parts.find(path);
        if (it == _package.parts.end()) continue;
        const XFile* part = it->second.get();
        if (part == this || part == _package.contentTypes || part == _package.styles ||
            part == _package.sharedStrings || part == _package.workbookRels)
            continue;
        _package.parts.erase(relsPartName(path));
        _package.contentTypes->removeOverride(relsPartName(path), true);
        _package.parts.erase(it);
        _package.contentTypes->removeOverride(path, true);
    }
}

// Explicit instantiations emit these member templates for both normal and strict books.
template class XMLBookImplT<char16_t, excelNormal_tag>;
template class XMLBookImplT<char16_t, excelStrict_tag>;

}  // namespace tabulix
