#pragma once

// Makes the dialog wrappers show real Qt dialogs.
void InstallUiPresenters();

// Loads Qt's own Chinese texts for its standard dialogs; false when they are not installed.
bool InstallQtTranslations();
