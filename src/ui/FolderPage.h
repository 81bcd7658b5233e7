#pragma once

#include "render/Image.h"

// The whole page of the folder browser, rendered once per folder and
// scrolled by a single copy.
namespace kiv {

extern Image imgFolderPage;

// Renders the folder entries into imgFolderPage: the folder itself bold,
// then one row per subfolder with a mark when it has subfolders of its own.
void BuildFolderPage();

} // namespace kiv
