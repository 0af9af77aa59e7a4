#pragma once

#include <memory>

class HVQModelObject;

// Kind tests over model objects; nothing is of any kind.
bool isArticle(HVQModelObject const* object);
bool isMultimedia(HVQModelObject const* object);
bool isImage(HVQModelObject const* object);
bool isSlideshow(HVQModelObject const* object);
bool isVideo(HVQModelObject const* object);
bool isInteractive(HVQModelObject const* object);
bool isSection(HVQModelObject const* object);
bool isPackage(HVQModelObject const* object);
