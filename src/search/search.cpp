// The search library's anchor: its state and interfaces are in the headers of this folder.
