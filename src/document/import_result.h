// What a reader made of a file. Every reader answers with one of these, so that
// the loader knows whether to offer the file to the next reader, and a caller
// knows whether anything was loaded.
#pragma once

enum class ImportResult {
  Loaded,   // the file was read into the table
  NotMine,  // not this reader's format, or not decodable: the next reader may take it
  Refused,  // this reader's format, but not loaded; the user has been told (unless preview)
};
