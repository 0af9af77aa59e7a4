#pragma once

// Registers every archivable class of the content model under its archive
// class name. Idempotent; call it at launch (and in tests) before reading
// any archive of model objects.
void registerModelArchiveClasses();
