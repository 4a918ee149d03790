#pragma once

// Makes the dialog wrappers show real Qt dialogs.
void InstallUiPresenters();
