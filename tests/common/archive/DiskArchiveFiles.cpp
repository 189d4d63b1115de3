/*
 * Installs the disk functions during static initialisation, through a comma expression's side
 * effect.
 */
#include "common/archive/DiskArchiveFiles.h"

namespace CompressionTest {

namespace {

bool const s_installed = (Common::Compression::SetArchiveFiles(&DiskArchiveFiles()), true);

}  // namespace

}  // namespace CompressionTest
