// One reset for every global record: brings the table, the document, the job
// settings, the application settings and the spectrum list to the start-up state.
// Tests call it before each case.
#pragma once

void ResetProgramState();
