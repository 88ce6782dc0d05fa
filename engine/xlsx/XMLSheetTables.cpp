// XMLSheetImplT tables: the sheet's table parts listed with their names,
// ranges and header and totals rows.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <climits>
#include <utility>

namespace tabulix {

// A count attribute, when present, is used in place of the number of listed parts and is held at
// INT_MAX. Without it, the listed parts are counted.
template <class C, class F>
int XMLSheetImplT<C, F>::tableSize() {
    return guarded(message(), [&]() -> int {
        const auto* parts = std::as_const(this->_root).get_tableParts();
        if (!parts) return 0;
        if (parts->isset_count()) return parts->get_count() > unsigned(INT_MAX) ? INT_MAX : int(parts->get_count());
        return int(parts->size_tablePart());
    });
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                    int* headerRowCount, int* totalsRowCount) {
    return guarded(message(), [&]() -> const C* {
        const auto* parts = std::as_const(this->_root).get_tableParts();
        // The index is checked against the listed parts, not against the count attribute.
        if (!parts || index < 0 || size_t(index) >= parts->size_tablePart())
            throw xlerror("index is out of range");
        const std::u16string& id = parts->get_tablePart(size_t(index)).get_id();
        std::u16string path = _book->partPath(this);
        // A sheet without a part path is treated as having no relationships and fails the same
        // way.
        Relationships* rels = path.empty() ? nullptr : _book->relationshipsOf(this);
        if (!rels) throw xlerror("sheet relationships is not found");
        std::u16string target = rels->target(id);
        const auto* table = target.empty() ? nullptr
                                           : _book->template findPart<typename F::TablePart>(
                                                 resolveRelationshipTarget(path, target));
        if (!table) throw xlerror("table is not found");

        // The ref is split at its colon. A single-cell ref such as B2 has no colon, so both ends
        // are that cell.
        std::u16string ref = table->ref();
        size_t colon = ref.find(u':');
        int r1 = -1, c1 = -1;
        parseCellRef(std::u16string_view(ref).substr(0, colon), &r1, &c1);
        int r2 = r1, c2 = c1;
        if (colon != std::u16string::npos) parseCellRef(std::u16string_view(ref).substr(colon + 1), &r2, &c2);
        if (rowFirst) *rowFirst = r1;
        if (colFirst) *colFirst = c1;
        if (rowLast) *rowLast = r2;
        if (colLast) *colLast = c2;
        if (headerRowCount) *headerRowCount = table->headerRowCount();
        if (totalsRowCount) *totalsRowCount = table->totalsRowCount();
        return returnText(table->name());
    });
}

}  // namespace tabulix
