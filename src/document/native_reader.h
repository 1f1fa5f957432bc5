// Loading: the one entry every open, preview and reload goes through, and the
// reader of the native spectrum files, data matrices and job outputs.
#pragma once

int LoadDocumentFile(const char* path, bool preview);
int LoadNativeDocument(const char* path, bool preview);
int ReadDataBlock(const char* heading, int columns, int rows, double factor, bool preview);
int AppendDataRows(const char* path);
