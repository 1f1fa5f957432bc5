// The undo history: plain copies of the document, one per step, whose slot
// records are shared between neighbouring states wherever a slot did not
// change. A slot is recognised across steps by its x array (the table moves
// records, arrays and all, when a row is deleted) and then compared point by
// point, so a step that changed values in place is copied and one that only
// moved a row is not.
#include "document/undo_history.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/document_source.h"
#include "document/menu_sets.h"
#include "document/spectrum_table.h"
#include "platform/spectrum_list.h"

namespace {

// One slot as it was: the record whole (texts to their last byte, every field
// the table holds) with its arrays copied to the point count.
struct SlotRecord {
  SpectrumSlot slot;  // x, y and ht are null here
  bool hasArrays;
  bool hasHt;
  std::vector<double> x, y, ht;
};
using SharedSlot = std::shared_ptr<const SlotRecord>;

struct DocumentState {
  std::string what;  // the step that leaves this state
  DocumentKind kind;
  int32_t slotCount;
  int32_t modified;
  int currentRow;
  DocumentHeader header;
  DocumentSourceState source;
  std::vector<SharedSlot> slots;
};

struct History {
  std::vector<DocumentState> undo;  // oldest first
  std::vector<DocumentState> redo;  // the next to redo last
  // The redo steps while a step is being recorded: they come back if the step
  // changes nothing.
  std::vector<DocumentState> heldRedo;
  bool stepOpen = false;
  // The record each slot of the table equalled when it was last copied or
  // restored, keyed by the slot's x array.
  std::unordered_map<const double*, SharedSlot> live;
};

History history;

int PointsOf(const SpectrumSlot& s) {
  return s.pointCount < 0 ? 0 : (s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount);
}

SpectrumSlot WithoutArrays(const SpectrumSlot& s) {
  SpectrumSlot copy = s;
  copy.x = nullptr;
  copy.y = nullptr;
  copy.ht = nullptr;
  return copy;
}

bool SameDoubles(const double* a, const std::vector<double>& b, int n) {
  return static_cast<size_t>(n) == b.size() && (n == 0 || memcmp(a, b.data(), sizeof(double) * b.size()) == 0);
}

bool SlotEquals(const SpectrumSlot& s, const SlotRecord& r) {
  bool hasArrays = s.x && s.y;
  if (hasArrays != r.hasArrays || (hasArrays && (s.ht != nullptr) != r.hasHt)) return false;
  SpectrumSlot fields = WithoutArrays(s);
  if (memcmp(&fields, &r.slot, sizeof fields) != 0) return false;
  if (!hasArrays) return true;
  int n = PointsOf(s);
  return SameDoubles(s.x, r.x, n) && SameDoubles(s.y, r.y, n) && (!s.ht || SameDoubles(s.ht, r.ht, n));
}

SharedSlot CopySlot(const SpectrumSlot& s) {
  auto r = std::make_shared<SlotRecord>();
  r->slot = WithoutArrays(s);
  r->hasArrays = s.x && s.y;
  r->hasHt = r->hasArrays && s.ht;
  if (r->hasArrays) {
    int n = PointsOf(s);
    r->x.assign(s.x, s.x + n);
    r->y.assign(s.y, s.y + n);
    if (r->hasHt) r->ht.assign(s.ht, s.ht + n);
  }
  return r;
}

// The table's slots as records, sharing each that equals the record its array
// was last known by; afterwards that is what the arrays are known by.
std::vector<SharedSlot> CopySlots() {
  std::vector<SharedSlot> slots;
  std::unordered_map<const double*, SharedSlot> live;
  int count = SpectrumTable.slotCount;
  slots.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count && i < kMaxSlots; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    SharedSlot record;
    auto known = s.x ? history.live.find(s.x) : history.live.end();
    if (known != history.live.end() && SlotEquals(s, *known->second))
      record = known->second;
    else
      record = CopySlot(s);
    if (s.x) live[s.x] = record;
    slots.push_back(record);
  }
  history.live = std::move(live);
  return slots;
}

DocumentState CopyDocument(const char* what) {
  DocumentState state;
  state.what = what ? what : "";
  state.kind = SpectrumTable.documentKind;
  state.slotCount = SpectrumTable.slotCount;
  state.modified = SpectrumTable.modified;
  state.currentRow = ListCurrentRow();
  state.header = SpectrumTable.header;
  state.source = DocumentSource;
  state.slots = CopySlots();
  return state;
}

bool DocumentEquals(const DocumentState& state) {
  if (state.kind != SpectrumTable.documentKind || state.slotCount != SpectrumTable.slotCount) return false;
  if (memcmp(&state.header, &SpectrumTable.header, sizeof state.header) != 0) return false;
  if (memcmp(&state.source, &DocumentSource, sizeof state.source) != 0) return false;
  for (int i = 0; i < state.slotCount && i < kMaxSlots; ++i)
    if (!SlotEquals(SpectrumTable.slots[i], *state.slots[static_cast<size_t>(i)])) return false;
  return true;
}

// Fills slot i from its record with fresh arrays; false when the arrays were refused.
bool RestoreSlot(int i, const SlotRecord& r) {
  if (!r.hasArrays) {
    ReleaseSlot(i);
    SpectrumTable.slots[i] = r.slot;
    return true;
  }
  if (!AllocateSlot(i) || (r.hasHt && !AllocateSlotHt(i))) return false;
  SpectrumSlot& s = SpectrumTable.slots[i];
  double* x = s.x;
  double* y = s.y;
  double* ht = s.ht;
  s = r.slot;
  s.x = x;
  s.y = y;
  s.ht = ht;
  size_t bytes = sizeof(double) * r.x.size();
  if (bytes) {
    memcpy(x, r.x.data(), bytes);
    memcpy(y, r.y.data(), bytes);
    if (ht) memcpy(ht, r.ht.data(), bytes);
  }
  return true;
}

// The table, the list and the menus as the state has them, as after a load. A
// slot that already holds its record's bytes is left as it is: a step that
// changed one row of a large table gives back one row.
void RestoreDocument(const DocumentState& state) {
  std::vector<bool> same(static_cast<size_t>(state.slotCount), false);
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    if (i < state.slotCount && SlotEquals(SpectrumTable.slots[i], *state.slots[static_cast<size_t>(i)]))
      same[static_cast<size_t>(i)] = true;
    else
      ReleaseSlot(i);
  }
  ListReset();
  SpectrumTable.slotCount = 0;
  std::unordered_map<const double*, SharedSlot> live;
  for (int i = 0; i < state.slotCount && i < kMaxSlots; ++i) {
    const SharedSlot& record = state.slots[static_cast<size_t>(i)];
    if (!same[static_cast<size_t>(i)] && !RestoreSlot(i, *record)) break;
    if (SpectrumTable.slots[i].x) live[SpectrumTable.slots[i].x] = record;
    ListAddEntry(SpectrumTable.slots[i].label);
    SpectrumTable.slotCount = i + 1;
  }
  history.live = std::move(live);
  SpectrumTable.documentKind = state.kind;
  SpectrumTable.header = state.header;
  DocumentSource = state.source;
  SpectrumTable.modified = state.modified;
  if (CurrentMenuSet() != state.kind) ApplyMenuSet(state.kind);
  int row = state.currentRow < SpectrumTable.slotCount ? state.currentRow : SpectrumTable.slotCount - 1;
  ListSetCurrentRow(row);
}

size_t StateBytes(const DocumentState& state, std::unordered_set<const SlotRecord*>& counted) {
  size_t bytes = sizeof state + state.what.capacity() + state.slots.capacity() * sizeof(SharedSlot);
  for (const SharedSlot& record : state.slots) {
    if (!counted.insert(record.get()).second) continue;
    bytes += sizeof(SlotRecord) + sizeof(double) * (record->x.capacity() + record->y.capacity() + record->ht.capacity());
  }
  return bytes;
}

size_t HistoryBytes() {
  std::unordered_set<const SlotRecord*> counted;
  size_t bytes = 0;
  for (const auto* stack : {&history.undo, &history.redo, &history.heldRedo})
    for (const DocumentState& state : *stack) bytes += StateBytes(state, counted);
  return bytes;
}

// Forgets the oldest steps beyond the limits, keeping the newest one (and the
// one being recorded, which ending the step needs).
void Trim() {
  while (history.undo.size() + history.redo.size() > static_cast<size_t>(kMaxUndoSteps) && history.undo.size() > 1)
    history.undo.erase(history.undo.begin());
  size_t keep = history.stepOpen ? 1 : 0;
  while (HistoryBytes() > kUndoHistoryBytes && history.undo.size() + history.redo.size() > 1) {
    if (history.undo.size() > keep && (history.undo.size() > 1 || history.redo.empty()))
      history.undo.erase(history.undo.begin());
    else if (!history.redo.empty())
      history.redo.erase(history.redo.begin());
    else
      break;
  }
}

void Forget() {
  history.undo.clear();
  history.redo.clear();
  history.heldRedo.clear();
  history.live.clear();
}

}  // namespace

void RecordUndoStep(const char* what) {
  SettleUndoStep();
  try {
    history.undo.push_back(CopyDocument(what));
  } catch (const std::bad_alloc&) {
    // Without room for this state the steps before it cannot be reached in order.
    Forget();
    return;
  }
  history.heldRedo = std::move(history.redo);
  history.redo.clear();
  history.stepOpen = true;
  Trim();
}

void SettleUndoStep() {
  if (!history.stepOpen) return;
  history.stepOpen = false;
  if (!history.undo.empty() && DocumentEquals(history.undo.back())) {
    history.undo.pop_back();
    history.redo = std::move(history.heldRedo);
  }
  history.heldRedo.clear();
}

bool CanUndo() {
  SettleUndoStep();
  return !history.undo.empty();
}

bool CanRedo() {
  SettleUndoStep();
  return !history.redo.empty();
}

const char* UndoStepName() { return CanUndo() ? history.undo.back().what.c_str() : ""; }

const char* RedoStepName() { return CanRedo() ? history.redo.back().what.c_str() : ""; }

// Moves the newest state of `from` into the table, the table's state onto `to`.
static bool Exchange(std::vector<DocumentState>& from, std::vector<DocumentState>& to) {
  SettleUndoStep();
  if (from.empty()) return false;
  try {
    to.push_back(CopyDocument(from.back().what.c_str()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  DocumentState state = std::move(from.back());
  from.pop_back();
  RestoreDocument(state);
  Trim();
  return true;
}

bool UndoLastStep() { return Exchange(history.undo, history.redo); }

bool RedoStep() { return Exchange(history.redo, history.undo); }

void UndoHistoryDocumentClosed() {
  if (!history.stepOpen) Forget();
}

void UndoHistoryDocumentSaved() {
  for (auto* stack : {&history.undo, &history.redo, &history.heldRedo})
    for (DocumentState& state : *stack) {
      state.modified = 1;
      memcpy(state.header.fileName, SpectrumTable.header.fileName, sizeof state.header.fileName);
      state.source.imported = DocumentSource.imported;
    }
}

void ResetUndoHistory() {
  history.stepOpen = false;
  Forget();
}

size_t UndoHistoryBytes() { return HistoryBytes(); }
