#pragma once

// Identities that come with the controller model data rather than from the
// hardware: kept in this one place.

namespace Interface {
namespace SysMod {
namespace Discovery {

// The maker's PCI vendor id, four upper-case hexadecimal digits. Given to
// the controller of the "qvvr" driver, which has no PCI function of its own
// (its ids read as this vendor followed by "F000").
constexpr char MAKER_PCI_VENDOR_ID[] = "D7A1";

// The PCI subsystem id (maker vendor id, then the model's subsystem device
// id; eight upper-case hexadecimal digits) of the one controller model whose
// external volume identifiers arrive with each 32-bit word byte-swapped.
constexpr char WORD_SWAPPED_EXTERNAL_VOLUME_SUBSYSTEM_ID[] = "D7A10E7C";

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
