#pragma once

// The failure records a diagnostic dump tree holds, for the operation dump,
// which lists each device's records beside its attributes: the sections the
// report shows as a failed read's record are placed there as they stand.

#include "core/attributes/AttributeSource.h"
#include "diagnostics/frame/DumpTree.h"

// Each record directly below the tree's root (a section "ATTR_NAME_STRUCTURE"
// that holds only "ATTR_NAME_ERROR" members: ReadDeviceDiagnosticInfo's
// RecordFields) into `records`, as one attribute named by its structure name
// and variation (Storage::FailureRecordName; a variation of the vocabulary,
// "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY", without its prefix) whose text
// lists its members' fields as they stand (Storage::FailureRecordText). A
// record whose name `records` holds already (the report shows one section
// name for several reads: the backplane discovery protocol's three sets) is
// named with the first number from 2 on that makes it new, before
// "_FAILURE" ("Backplane Discovery Protocol Data 2 Failure"). A section
// with any other child, and everything deeper, is no record. An empty tree
// adds nothing.
void CollectFailureRecords(DumpTree::NodePtr const& tree, Core::AttributeSource& records);
