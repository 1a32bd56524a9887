// Where a datafile's bytes come from and go to: the File interface and its exception FileError,
// files in memory and on disk, and the embedded datafile's resources (ResourceProvider,
// FolderResources) with the stream that reads them (ResourceStream) and the packer that writes
// them. The FileIo beneath every storage and the Columns bound to it are the engine's own.
#pragma once

#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/file.h"
#include "engine/io/file_error.h"
#include "engine/io/folder_resources.h"
#include "engine/io/memory_file.h"
#include "engine/io/posix_file.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
