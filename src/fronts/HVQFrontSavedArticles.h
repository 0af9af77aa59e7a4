#pragma once

// What the front's bar asks of the saved-articles manager.
namespace hvqfronts {

// Articles were saved since the reader last opened the saved section.
bool hasNewlySavedArticles();

}
