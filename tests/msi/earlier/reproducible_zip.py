"""What the release archive, the installer package and the test bundle
share: the programs a release ships, the name of its files, the version and
the commit time of a Windows build, and a zip that two builds of one commit
write byte for byte alike."""
import sys
import time
import zipfile

# Side by side in the archive and the install folder: the launcher runs the
# program beside it.
PROGRAMS = ("eduroam5g.exe", "eduroam5g-launcher.exe")


def release_name(version):
    """What every file of a release is named after."""
    return f"eduroam5g-{version}-windows-x64"


def release_info(build):
    """VERSION and the entries' time (the programs' link time stamp) from
    BUILD/release-info, which CMake writes."""
    info = dict(line.split("=", 1) for line in (build / "release-info").read_text().split())
    if not info.get("epoch", "").isdigit():
        sys.exit(f"{build}: no commit time for the archive's entries; set SOURCE_DATE_EPOCH")
    return info["version"], int(info["epoch"])


def write_zip(path, files, epoch):
    """A zip of FILES ((name, bytes) in order), every entry dated EPOCH (UTC),
    with MS-DOS attributes (archive) and no extra fields."""
    date_time = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
    partial = path.with_name(path.name + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data in files:
            entry = zipfile.ZipInfo(name, date_time)
            entry.create_system = 0
            entry.external_attr = 0x20
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, data, compresslevel=9)
    partial.replace(path)
