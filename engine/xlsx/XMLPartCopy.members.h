// XMLBookImplT part copies and clean-up: a copied sheet's relationships with
// its own tables, comments and drawings (VML ones under shape ids of their
// own), their pictures and charts; and the parts a removed sheet alone
// reached, dropped with it.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/Drawing.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/VmlShapeIds.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <deque>

namespace tabulix {

namespace {

constexpr char16_t userShapesContent[] = u"application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml";

// "/xl/media/image" of "/xl/media/image12.png".
std::u16string partStem(const std::u16string& path) {
    size_t dot = path.rfind(u'.');
    size_t slash = path.rfind(u'/');
    // A dot counts as the extension only after the last '/'; trailing digits are then stripped so
    // the stem carries no number of the source's name.
    std::u16string stem = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash) ? path.substr(0, dot) : path;
    while (!stem.empty() && stem.back() >= u'0' && stem.back() <= u'9') stem.pop_back();
    return stem;
}

}  // namespace

// The sheet's relationships are copied and re-pointed, then its tables, comments and VML drawings,
// then the shape ids in the sheet itself, then drawings with their pictures, charts and user
// shapes; the sheet's relationships part is written last. The result maps each copied table's
// source display name to its new name, and is empty when the source has no relationships.
template <class C, class F>
TableRenames XMLBookImplT<C, F>::copySheetParts(const std::u16string& newSheetPath, const std::u16string& sourcePath) {
    const std::u16string drawingType = F::rel.drawing, userShapesType = F::rel.chartUserShapes;
    TableRenames copiedTables;
    auto* sourceRels = findPart<Relationships>(relsPartName(sourcePath));
    if (!sourceRels) return copiedTables;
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
    // Copied images become pictures of the book, as those of a read do.
    auto copyPart = [&](const std::u16string& path, const std::u16string& stem, const std::u16string& extension,
                        const std::u16string& type) -> std::u16string {
        std::unique_ptr<XFile> copy;
        // A raw pointer to the byte copy is kept so its buffer can still be handed to the picture
        // list after the part has moved into the package.
        BinaryFile* bytes = nullptr;
        if (auto* part = findPart<BinaryFile>(path)) {
            auto made = std::make_unique<BinaryFile>(*part);
            bytes = made.get();
            copy = std::move(made);
        }
        if (auto* part = findPart<typename F::DrawingPart>(path))
            copy = std::make_unique<typename F::DrawingPart>(*part);
        if (!copy) return {};
        std::u16string made = addPart(std::move(copy), stem, extension.empty() ? u"xml" : extension);
        std::u16string contentType = type.empty() ? _package.contentTypes->contentType(path) : type;
        if (!contentType.empty()) _package.contentTypes->setOverride(made, contentType);
        // Only byte copies whose content type starts with "image" join _package.pictures, made
        // lenient so a damaged image gives type 255 instead of throwing, with no link path.
        if (bytes && contentType.size() > 5 && contentType.compare(0, 5, u"image") == 0)
            _package.pictures.emplace_back(&bytes->bytes(), bytes->extension(), made, u"", true);
        return made;
    };

    // Tables: each copy a part of its own, under a name, display name and id
    // no other table of the book has.
    for (int i = 0; i < rels->size(); ++i) {
        if (rels->externalAt(i)) continue;
        // Targets already point from the new sheet's place, so resolving against it finds the
        // source's table.
        std::u16string path = resolveRelationshipTarget(newSheetPath, rels->targetAt(i));
        auto* table = findPart<typename F::TablePart>(path);
        if (!table) continue;
        auto copy = std::make_unique<typename F::TablePart>(*table);
        // The copy takes a name free among all tables and defined names, and an id one above the
        // highest table id.
        auto [name, id] = freshTableName(table->name());
        copy->rename(name, id);
        copiedTables.emplace(table->displayName(), name);
        // Copied tables go beside the workbook under "tables/table", with the source's content
        // type.
        std::u16string made = addPart(std::move(copy), besideWorkbook(u"tables/table"), u"xml");
        _package.contentTypes->setOverride(made, _package.contentTypes->contentType(path));
        rels->setTargetAt(i, relativeTarget(newSheetPath, made));
    }

    // Comments and VML drawings (of comments, controls or header and footer
    // pictures): each copy a part of its own, a drawing's shapes under id
    // blocks no other VML drawing of the book has, its own relationships
    // naming what the source's name.
    VmlBlockMoves moves;
    for (int i = 0; i < rels->size(); ++i) {
        if (rels->externalAt(i)) continue;
        const std::u16string type = rels->typeAt(i);
        // Both the transitional and the strict relationship types are accepted.
        const bool comments = type == relType::comments || type == relType::strict::comments;
        const bool vml = type == relType::vmlDrawing || type == relType::strict::vmlDrawing;
        if (!comments && !vml) continue;
        std::u16string path = resolveRelationshipTarget(newSheetPath, rels->targetAt(i));
        std::unique_ptr<XFile> copy;
        // A comments part is copied as an object; other comments kept as bytes are copied
        // unchanged, while VML bytes get fresh shape-id blocks, their moves gathered in moves.
        if (auto* part = findPart<Comments>(path))
            copy = std::make_unique<Comments>(*part);
        else if (auto* bytes = findPart<BinaryFile>(path))
            copy = std::make_unique<BinaryFile>(vml ? vmlWithFreshBlocks(bytes->bytes(), moves) : bytes->bytes());
        if (!copy) continue;
        const std::u16string extension = fileExtension(path);
        std::u16string made = addPart(std::move(copy), partStem(path), extension.empty() ? u"xml" : extension);
        const std::u16string contentType = _package.contentTypes->contentType(path);
        // An override is set only when the new name does not already yield the source's content
        // type.
        if (!contentType.empty() && _package.contentTypes->contentType(made) != contentType)
            _package.contentTypes->setOverride(made, contentType);
        rels->setTargetAt(i, relativeTarget(newSheetPath, made));
        // The copied part's own relationships keep naming the source's targets (a VML drawing's
        // images, say), re-written relative to the copy.
        if (auto* partRels = findPart<Relationships>(relsPartName(path))) {
            auto newRels = std::make_unique<Relationships>(*partRels);
            for (int k = 0; k < newRels->size(); ++k)
                if (!newRels->externalAt(k)) {
                    std::u16string target = resolveRelationshipTarget(path, newRels->targetAt(k));
                    if (!target.empty()) newRels->setTargetAt(k, relativeTarget(made, target));
                }
            setPart(std::move(newRels), relsPartName(made));
        }
    }

    // The copy's controls and embedded objects name their shapes in its own
    // drawing, also where they come wrapped in alternate content.
    if (!moves.empty())
        if (auto* sheet = findPart<XMLSheetImplT<C, F>>(newSheetPath)) {
            auto& root = sheet->root();
            // Each of count entries reached by at(k) gets its shape id moved; foreign elements,
            // such as alternate content kept as text, have their shape-id attributes rewritten.
            auto move = [&](auto& list, size_t count, auto at) {
                for (size_t k = 0; k < count; ++k) at(k).set_shapeId(movedShapeId(at(k).get_shapeId(), moves));
                for (auto& kept : list.get_foreign_elements()) kept.text = moveShapeIdAttributes(kept.text, moves);
            };
            if (root.has_controls()) {
                auto& controls = root.get_controls();
                move(controls, controls.size_control(), [&](size_t k) -> auto& { return controls.get_control(k); });
            }
            if (root.has_oleObjects()) {
                auto& objects = root.get_oleObjects();
                move(objects, objects.size_oleObject(), [&](size_t k) -> auto& { return objects.get_oleObject(k); });
            }
        }

    for (int n = 0, count = rels->countByType(drawingType); n < count; ++n) {
        // Resolving against the new sheet finds the source drawing, as targets were re-pointed
        // above; the n-th drawing target is replaced in place, so count stays valid.
        std::u16string drawingPath = resolveRelationshipTarget(newSheetPath, rels->targetByTypeAt(n, drawingType));
        std::u16string newDrawing = copyPart(drawingPath, besideWorkbook(u"drawings/drawing"), u"xml", {});
        if (newDrawing.empty()) continue;
        rels->setTargetByTypeAt(n, relativeTarget(newSheetPath, newDrawing), drawingType);
        auto* drawingRels = findPart<Relationships>(relsPartName(drawingPath));
        if (!drawingRels) continue;
        auto newDrawingRels = std::make_unique<Relationships>(*drawingRels);
        for (int i = 0; i < newDrawingRels->size(); ++i) {
            if (newDrawingRels->externalAt(i)) continue;
            // Copied relationships still hold the source drawing's targets, so they are resolved
            // from drawingPath and then made relative to the new drawing.
            std::u16string path = resolveRelationshipTarget(drawingPath, newDrawingRels->targetAt(i));
            std::u16string newPath = copyPart(path, partStem(path), fileExtension(path), {});
            if (newPath.empty()) continue;
            newDrawingRels->setTargetAt(i, relativeTarget(newDrawing, newPath));
            auto* chartRels = findPart<Relationships>(relsPartName(path));
            if (!chartRels) continue;
            auto newChartRels = std::make_unique<Relationships>(*chartRels);
            // In a chart's relationships only user-shape drawings are copied, with their content
            // type given; other targets stay.
            for (int s = 0, shapes = newChartRels->countByType(userShapesType); s < shapes; ++s) {
                std::u16string shapesPath = resolveRelationshipTarget(path, newChartRels->targetByTypeAt(s, userShapesType));
                std::u16string newShapes = copyPart(shapesPath, besideWorkbook(u"drawings/drawing"), u"xml", userShapesContent);
                if (!newShapes.empty())
                    newChartRels->setTargetByTypeAt(s, relativeTarget(newPath, newShapes), userShapesType);
            }
            setPart(std::move(newChartRels), relsPartName(newPath));
        }
        setPart(std::move(newDrawingRels), relsPartName(newDrawing));
    }
    setPart(std::move(rels), relsPartName(newSheetPath));
    return copiedTables;
}

template <class C, class F>
bool XMLBookImplT<C, F>::isVmlDrawing(const std::u16string& path) const {
    // With no content type recorded, a "vml" extension in any ASCII case marks the part as a VML
    // drawing.
    const std::u16string type = _package.contentTypes->contentType(path);
    return type == contentType::vmlDrawing || (type.empty() && equalAsciiNoCase(fileExtension(path), u"vml"));
}

template <class C, class F>
std::vector<char> XMLBookImplT<C, F>::vmlWithFreshBlocks(const std::vector<char>& vml, VmlBlockMoves& moves) {
    // The blocks of the book's VML drawings are read once; copies take the
    // next ones after them.
    if (_package.nextVmlBlock == 0) {
        uint32_t highest = 0;
        for (const auto& [path, part] : _package.parts)
            if (auto* bytes = dynamic_cast<const BinaryFile*>(part.get()); bytes && isVmlDrawing(path)) {
                const std::vector<char>& text = bytes->bytes();
                highest = std::max(highest, highestVmlBlock(std::string_view(text.data(), text.size())));
            }
        _package.nextVmlBlock = highest + 1;
    }
    VmlBlockMoves these;
    const std::string text = renumberVmlBlocks(std::string_view(vml.data(), vml.size()), _package.nextVmlBlock, these);
    // This drawing's moves join those of the sheet's other VML drawings, so the sheet's controls
    // and objects can follow all of them.
    moves.insert(these.begin(), these.end());
    return std::vector<char>(text.begin(), text.end());
}

template <class C, class F>
std::pair<std::u16string, unsigned> XMLBookImplT<C, F>::freshTableName(const std::u16string& base) const {
    // Table names share one space with the defined names.
    TableNames taken;
    uint64_t id = 0;
    for (const auto& [path, part] : _package.parts)
        if (auto* table = dynamic_cast<const typename F::TablePart*>(part.get())) {
            taken.insert(table->name());
            taken.insert(table->displayName());
            id = std::max<uint64_t>(id, table->id());
        }
    if (const auto* names = std::as_const(_package.root).get_definedNames())
        for (size_t i = 0; i < names->size_definedName(); ++i) taken.insert(names->get_definedName(i).get_name());
    // The next id must still fit in 32 bits.
    if (id >= 0xFFFFFFFFu) throw xlerror("table ids are exhausted");
    // A name holds at most 255 characters.
    std::u16string stem = (base.empty() ? std::u16string(u"Table") : base.substr(0, 240)) + u"_";
    // Numbers run from 2 to the first free one: base "Sales" with "Sales_2" taken gives "Sales_3".
    // Cutting the base to 240 characters keeps stem and number within 255.
    for (uint64_t n = 2;; ++n) {
        std::u16string name = stem + decimalText(n);
        if (!taken.count(name)) return {name, unsigned(id + 1)};
    }
}

template <class C, class F>
std::set<std::u16string, AsciiNoCaseLess> XMLBookImplT<C, F>::partsReachedFrom(const std::u16string& start) const {
    // Breadth-first walk over internal relationships; "/" stands for the package, whose
    // relationships are "/_rels/.rels". Only parts held in _package.parts are entered, each once,
    // under their stored spelling.
    std::set<std::u16string, AsciiNoCaseLess> seen;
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
void XMLBookImplT<C, F>::dropUnreachableParts(const std::set<std::u16string, AsciiNoCaseLess>& candidates) {
    // With no candidates the walk from the package root is skipped.
    if (candidates.empty()) return;
    auto reachable = partsReachedFrom(u"/");
    for (const auto& path : candidates) {
        // A candidate goes only when the package no longer reaches it, no picture names it, it
        // exists, and it is none of the core parts; its relationships part and overrides go too,
        // but the parts they name stay unless also candidates.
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

}  // namespace tabulix
