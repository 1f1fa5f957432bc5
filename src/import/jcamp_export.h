// The JCAMP-DX 5.01 export of the first spectrum of the open document (normally
// the summarized spectrum) as a link block with one "RAW SAMPLE PCD" data block.
#pragma once

// 0 when written, -1 after a "Save" message (no file is then written or replaced).
int ExportJcampDx(const char* path);
