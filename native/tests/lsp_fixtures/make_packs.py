#!/usr/bin/env python3
"""Writes the test packs into a folder: one ready pack per pack id, the node
runtime, and an archive of unsafe entries. Fixed dates and modes, so the
same archives (and digests) come out every time.

    make_packs.py FOLDER [LUA_SERVER]

With LUA_SERVER, the lua pack's bin/lua-language-server is that file (the
end-to-end tests put the scripted server there)."""
import os
import sys
import zipfile

DATE = (2024, 1, 2, 3, 4, 6)


def add(archive, name, data, mode=0o100644, unix=True):
    info = zipfile.ZipInfo(name, DATE)
    info.compress_type = zipfile.ZIP_DEFLATED
    if unix:
        info.create_system = 3
        info.external_attr = (mode & 0xFFFF) << 16
    else:
        info.create_system = 0
        info.external_attr = 0
    archive.writestr(info, data)


def add_folder(archive, name):
    info = zipfile.ZipInfo(name, DATE)
    info.create_system = 3
    info.external_attr = (0o40755 << 16) | 0x10
    archive.writestr(info, b"")


SCRIPT = b"#!/bin/sh\nexit 0\n"
NODE_SERVER = b"// pack server script\n"

PACKS = {
    "lua": [("bin/lua-language-server", SCRIPT, 0o100755)],
    "java": [
        ("plugins/org.eclipse.equinox.launcher_1.6.900.jar", b"jar", 0o100644),
        ("config_linux/", None, 0),
        ("jre/bin/java", b"#!/bin/sh\necho 'openjdk version \"21.0.2\" 2024-01-16' >&2\n", 0o100755),
    ],
    "cpp": [("bin/clangd", SCRIPT, 0o100755)],
    "go": [("gopls", SCRIPT, 0o100755), ("bin/go", SCRIPT, 0o100755)],
    "yaml": [("server.js", NODE_SERVER, 0o100644)],
    "rust": [("rust-analyzer", SCRIPT, 0o100755)],
    "python": [("server.js", NODE_SERVER, 0o100644)],
    "php": [("server.js", NODE_SERVER, 0o100644)],
    "web": [
        ("html-server.js", NODE_SERVER, 0o100644),
        ("css-server.js", NODE_SERVER, 0o100644),
        ("json-server.js", NODE_SERVER, 0o100644),
    ],
    "typescript": [("server.js", NODE_SERVER, 0o100644)],
}


def write_unsafe(path):
    with zipfile.ZipFile(path, "w") as archive:
        add(archive, "../escape.txt", b"escaped")
        add(archive, "/absolute.txt", b"absolute")
        add(archive, "a/../inside.txt", b"inside")
        add(archive, "x/y/z/deep.txt", b"deep")
        add(archive, "link", b"/etc/passwd", 0o120777)
        add(archive, "setuid.sh", SCRIPT, 0o104755)
        add(archive, "group-writable.txt", b"gw", 0o100777)
        add(archive, "dos.txt", b"dos", unix=False)
        add_folder(archive, "folder/")
        add(archive, "folder/inner.txt", b"inner")
        add(archive, "nulXname.txt", b"nul")
    # zipfile cuts names at U+0000: put the NUL in afterwards, in the local
    # header and the central directory alike.
    data = open(path, "rb").read().replace(b"nulXname.txt", b"nul\0name.txt")
    open(path, "wb").write(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    if len(sys.argv) > 2:
        PACKS["lua"] = [("bin/lua-language-server", open(sys.argv[2], "rb").read(), 0o100755)]
    for pack, entries in PACKS.items():
        with zipfile.ZipFile(os.path.join(out, f"nebri-lsp-{pack}.zip"), "w") as archive:
            for name, data, mode in entries:
                if data is None:
                    add_folder(archive, name)
                else:
                    add(archive, name, data, mode)
    with zipfile.ZipFile(os.path.join(out, "nebri-node-linux-x64.zip"), "w") as archive:
        add(archive, "bin/node", b'#!/bin/sh\nexec node "$@"\n', 0o100755)
    write_unsafe(os.path.join(out, "unsafe.zip"))


if __name__ == "__main__":
    main()
