// Predicates on the display model code that the display reports as its
// first information byte. Every predicate looks at the low byte only; the
// series is the high nibble, and a code with bit 7 set is usually a variant
// of the code without it.
#pragma once

int IsSeries1Model(int code);
int IsSeries2Model(int code);
int IsSeries3Model(int code);
int IsSeries4Model(int code);
int IsSeries5Model(int code);
int IsSeries6Model(int code);
int IsSeries7Model(int code);
int IsModel01(int code);
int IsModel02Or0A(int code);
int IsModel31Or32(int code);
int IsModel33(int code);
int IsModel39Or3A(int code);
int IsModel49(int code);
int IsMultiPlcModel(int code);
int IsUnsupportedModel(int code);
int IsSeries0Or1Model(int code);
int UsesExtendedCommandSet(int code);
int IsModel75Or76(int code);
int IsSeries6HighModel(int code);
// The memory editor's own forms of two predicates: series 6 without its
// 0xE0 variants, and 0x00-0x07, 0x0A-0x0F with all of 0x80-0x8F.
int IsSeries6LowModel(int code);
int IsSeries0Or8xModel(int code);
int IsListedModel(int code);

int IsSeries4Or5Model(int code);
int IsSeries3To5Model(int code);
int IsSeries267Model(int code);
int UsesLongDeviceRecords(int code);
int IsSeries2To7Model(int code);
int UsesSwappedTextBytes(int code);

int IsOverModelLimit(int code, unsigned short count);
