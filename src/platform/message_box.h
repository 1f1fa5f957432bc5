// Message boxes. The core states caption, text, buttons and icon; the backend
// shows them (Qt) or records them and answers from a script (headless).
#pragma once

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageResult { Ok, Cancel, Yes, No };
// Who owns the box: nobody (task-modal, as most error messages) or the main window.
enum class MessageOwner { None, MainWindow };

MessageResult ShowMessageBox(const char* text, const char* caption, MessageButtons buttons, MessageIcon icon,
                             MessageOwner owner = MessageOwner::None);
