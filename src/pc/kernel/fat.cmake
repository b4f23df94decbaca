# The FAT disk-image drive joins the pc library beside the host-directory
# drive. Included from the kernel's build file, and from the FAT tests so they
# build before that include exists; the guard keeps it to once.
include_guard(GLOBAL)
target_sources(pc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fat_dir_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fat_drive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fat_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fat_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fat_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fat_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fat_volume.cpp
)
