// Whole Omnis lists into and out of a Workbook: $populateWithList fills one
// sheet "Sheet1" from a list (with an optional header row and a Format per
// column), $extractList reads the used area of the first sheet into a new
// list whose columns are named by letters, by the header row or by a
// definition list.
#pragma once

#include "host/CallContext.h"

namespace ledgerline::host {

class NVObjWorkbook;

// Both answer the method's outcome code. $populateWithList returns kTrue when
// every value was written (its failures answer kFalse), $extractList the list.
int populateWithList(NVObjWorkbook& workbook, CallContext& context);
int extractList(NVObjWorkbook& workbook, CallContext& context);

}  // namespace ledgerline::host
