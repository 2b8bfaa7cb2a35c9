#!/usr/bin/env python3
"""Checks the resources of Windows programs: a manifest that is long-path aware (and, for the
command line, asks for the UTF-8 code page), icon group 1 with its small and large sizes, and a
version resource naming Velmora, the version VERSION and a Japanese description.
Usage: check-resources.py VERSION PROGRAM.exe..."""
import re
import struct
import sys

RT_ICON_GROUP, RT_VERSION, RT_MANIFEST = 14, 16, 24


def resources(data):
    """{(type, name): bytes} of the first language of each resource, names as ids or strings."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError("not a 64-bit program")
    root_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
    table = [struct.unpack_from("<8xII4xI", data, optional + optional_size + 40 * i)
             for i in range(sections)]

    def offset(rva):
        for size, start, raw in table:
            if start <= rva < start + size:
                return rva - start + raw
        raise ValueError("address outside the sections")

    if root_rva == 0:
        return {}
    root = offset(root_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<12xHH", data, directory)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
            if name & 0x80000000:
                at = root + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    found = {}
    for kind, names in entries(root):
        for name, languages in entries(root + (names & 0x7FFFFFFF)):
            _, leaf = next(entries(root + (languages & 0x7FFFFFFF)))
            rva, size = struct.unpack_from("<II", data, root + leaf)
            found[(kind, name)] = data[offset(rva):offset(rva) + size]
    return found


def check(program, version):
    res = resources(open(program, "rb").read())
    faults = []
    manifest = res.get((RT_MANIFEST, 1), b"").decode("utf-8", "replace")
    if ">true</longPathAware>" not in manifest:
        faults.append("manifest not long-path aware")
    if program.endswith("-cli.exe") and ">UTF-8</activeCodePage>" not in manifest:
        faults.append("manifest without the UTF-8 code page")
    group = res.get((RT_ICON_GROUP, 1), b"")
    sizes = {group[6 + 14 * i] or 256 for i in range(struct.unpack_from("<4xH", group)[0])} \
        if len(group) >= 6 else set()
    if not {16, 32, 48, 256} <= sizes:
        faults.append("icon 1 lacks sizes: %s" % sorted(sizes))
    info = res.get((RT_VERSION, 1), b"")
    fixed = info.find(struct.pack("<I", 0xFEEF04BD))
    numbers = struct.unpack_from("<8xII", info, fixed) if fixed >= 0 else (0, 0)
    quad = "%d.%d.%d.%d" % (numbers[0] >> 16, numbers[0] & 0xFFFF, numbers[1] >> 16,
                            numbers[1] & 0xFFFF)
    if quad != version:
        faults.append("file version %s, not %s" % (quad, version))
    text = info.decode("utf-16-le", "replace")
    # Each value starts at a 4-byte boundary after its NUL-ended key.
    for key, value in (("ProductName", "Velmora"), ("ProductVersion", version),
                       ("FileDescription", "[^\0]*変換")):
        if not re.search(key + "\0+" + value, text):
            faults.append("version resource lacks %s %s" % (key, value))
    return faults


def main():
    version, programs = sys.argv[1], sys.argv[2:]
    failed = False
    for program in programs:
        faults = check(program, version)
        failed |= bool(faults)
        print("%s: %s" % (program, "; ".join(faults) or "manifest, icon and version resource"))
    return 1 if failed or not programs else 0


if __name__ == "__main__":
    sys.exit(main())
