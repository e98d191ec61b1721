<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>The sound could not be played (audio error %1). Check that a sound device is connected and chosen in Settings, then try again.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>Download New Version</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>You have not passed the prerequisite test for this part.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>The server could not be reached (network error %1). Check your internet connection, then try again.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>This lesson could not be played (error %1). Press Retry; if it happens again, press Redownload.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>A new version of the app is available.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>This version of the app is no longer supported, please download and instal the new version.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>Downloads are limited for this account. Contact support for more information.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>This file has not been completely uploaded yet.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>This item cannot be opened, for example because its prerequisite exam has not been passed or an instalment has not been paid. Contact support for more information.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>This file has not been uploaded yet, or the publisher has removed it from the server.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>This file requires a newer version of the app to be played.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>Error Help</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>The lesson's file could not be opened (error %1). Check that the course folder is still there, then press Retry.</translation>
    </message>
    <message>
        <source>File Parse.</source>
        <translation>An error occurred while processing the file. If it happens again, delete the file and download it again.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>The lesson's file could not be read (error %1). Press Retry; if it happens again, delete the file and download it again.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>Free up at least %2 MB of space on drive %1.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>The downloaded part could not be saved (error %1). Check that the course folder can be written and the disk is not full, then press Retry.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>Go to Exam</translation>
    </message>
    <message>
        <source>Lcn Offline %1.</source>
        <translation>The course could not be updated because the server could not be reached (network error %1). You can keep learning offline; press Retry once you are connected.</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>Network Error Help</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>Redownload</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Package Support</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>Something went wrong (error %1-%2). Try again; if it keeps happening, tell support this number.</translation>
    </message>
    <message>
        <source>DL Missing %1.</source>
        <translation>This file is missing on the download server (answer %1). Try again later; if it stays missing, contact the course's support.</translation>
    </message>
    <message>
        <source>DL Refused %1.</source>
        <translation>The download server refused access to this file (answer %1). Check that your course is still active, then try again.</translation>
    </message>
    <message>
        <source>Lcn Key.</source>
        <translation>The licence key kept on this computer was renewed and no longer opens this course. Add the licence code again with Add Course: this computer may use its own code again, and your progress is kept.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>The program's database could not be opened. Check that the data folder is writable, then start the program again.</translation>
    </message>
    <message>
        <source>Db Aside %1.</source>
        <translation>The program's database was damaged and has been set aside as %1. A new one was started: add your courses again.</translation>
    </message>
    <message>
        <source>Db ReadOnly.</source>
        <translation>The program's database cannot be written: progress, downloads and settings will not be saved. Check that the data folder is writable, then start the program again.</translation>
    </message>
    <message>
        <source>Key Renewed.</source>
        <translation>The program's key file was damaged and a new one was made. Your courses need activating again.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>Understand</translation>
    </message>
    <message>
        <source>direction</source>
        <translation>ltr</translation>
    </message>
    <message>
        <source>Db Full.</source>
        <translation>The disk that holds the program's data is full: progress, downloads and settings will not be saved until there is room. Your courses still open. Free some space on that disk; nothing needs resetting.</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>Network Help</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>Open Sidebar</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Play/Pause</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>Mute/Unmute</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>Volume %1%</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Web Site</source>
        <translation>Opens the web site</translation>
    </message>
    <message>
        <source>Title Bar</source>
        <translation>Title bar</translation>
    </message>
</context>
<context>
    <name>WLogo</name>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>Toggle Sidebar</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation>No sound device: playing without sound</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Player Controls</source>
        <translation>Player controls</translation>
    </message>
    <message>
        <source>Player Value</source>
        <translation>Last change</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>Back to Courses</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>Close Search</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>No Match %1.</source>
        <translation>Nothing matches “%1”.</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>Course List</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>Scheduled Downloads</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>Add Course</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>Your library has no courses yet. Add one with the licence code you received.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>Settings Help</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>General Settings</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>Continue Playback On Video Start</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>Pause and Resume on Window Focus</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>Night Download</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>Till</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>Application must be open during this period.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>Network Settings</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>Buffer</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>Download Low Complexity File</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>Video Settings</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>Render Video Using GPU</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>Audio Settings</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>No Sound Device.</source>
        <translation>No sound output device was found; media plays without sound.</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>Sample Type</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Sample Rate</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>Mono Audio</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>Amplify Audio</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>Reset Application Database</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>The new language takes effect when the program starts again. Restart now?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>Resetting the program deletes all registered courses (add their licence codes again afterwards), but it won't delete the files. Reports not yet sent are kept. Are you sure you want to reset the program?</translation>
    </message>
    <message>
        <source>Reset DB</source>
        <translation>Reset the Program</translation>
    </message>
    <message>
        <source>Caption Settings</source>
        <translation>Caption Settings</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Captions</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Caption Size</source>
        <translation>Caption Size</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>Next Countdown</source>
        <translation>Count Down to the Next Lesson</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>Change Storage Location</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>Choose New Location</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>Deleting the course does not delete its files. Are you sure you want to delete %1?</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>Are you sure you want to delete the files of %1?</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Delete Course</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Delete Files</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>Download Page</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>Show Storage Location</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>Package Support Page</translation>
    </message>
    <message>
        <source>Continue %1</source>
        <translation>Continue: %1</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>Add to Download List</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>Are you sure you want to delete the file of %1?</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Delete File</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>Download List</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;No file has been added to the download list.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;To add a file to the download list, right-click on it and select Add to Download List.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>Download Help</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;Scheduled download is disabled.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;To activate the scheduled download, set the start and end time of the download in the program settings.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>Pause/Download</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>Reset Errors</translation>
    </message>
    <message>
        <source>Clear Finished</source>
        <translation>Clear finished</translation>
    </message>
    <message>
        <source>Download Already %1.</source>
        <translation>Already in the download list: %1</translation>
    </message>
    <message>
        <source>Download Added %1.</source>
        <translation>Added to downloads: %1</translation>
    </message>
    <message>
        <source>Download Added Off.</source>
        <translation>Scheduled download is off: set its hours in the settings.</translation>
    </message>
    <message>
        <source>Download Added Paused.</source>
        <translation>The download list is paused.</translation>
    </message>
    <message>
        <source>Download Added Later %1.</source>
        <translation>It downloads from %1.</translation>
    </message>
    <message>
        <source>Download Off.</source>
        <translation>Queued: scheduled download is off</translation>
    </message>
    <message>
        <source>Download Paused.</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Download Later %1.</source>
        <translation>Queued: starts at %1</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Course Missing.</source>
        <translation>The course of this file is no longer in the library.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>Downloads are limited for this account. Contact support for more information.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>It is not possible to access this article due to one of the reasons of not passing the prerequisite exam, not paying the installments or... Contact support for more information.</translation>
    </message>
    <message>
        <source>Download Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>File Format %1.</source>
        <translation>The file on disk is not a media file of this program (format %1). Delete it to download it again.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>The file could not be opened (error %1). Check that the course folder is still there, then press Reset Errors.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>There was not enough disk space to save the file.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>The file could not be saved (error %1). Check that the course folder can be written, then press Reset Errors.</translation>
    </message>
    <message>
        <source>DL Space Act.</source>
        <translation>Free some space on the disk, then press Reset Errors.</translation>
    </message>
    <message>
        <source>DL Moved.</source>
        <translation>The download server keeps sending this file elsewhere. Try again later with Reset Errors.</translation>
    </message>
    <message>
        <source>DL Missing.</source>
        <translation>This file is missing on the download server. Try again later; if it stays missing, contact the course's support.</translation>
    </message>
    <message>
        <source>DL Refused.</source>
        <translation>The download server refused access to this file. Check that your course is still active.</translation>
    </message>
    <message>
        <source>DL Status %1.</source>
        <translation>The download server answered with error %1. Try again later with Reset Errors.</translation>
    </message>
    <message>
        <source>DL Gone.</source>
        <translation>The file was deleted while it was downloading. Press Reset Errors to download it again.</translation>
    </message>
    <message>
        <source>Download Queued.</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>Download Busy %1.</source>
        <translation>Downloading: %1</translation>
    </message>
    <message>
        <source>Download Left %1.</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 MB/s</translation>
    </message>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 KB/s</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Download Done.</source>
        <translation>Done: the file is on your disk</translation>
    </message>
    <message>
        <source>Download Failed.</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Download Clear</source>
        <translation>Remove from the list</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>DB %1 Error.</source>
        <translation>The program's data could not be read or saved (database error %1). Resetting the program usually mends this; add your licence codes again afterwards.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>The exam is not over.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>A higher playback speed needs more processing power in proportion; on a device with a weak processor, playback may stutter.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>Reset the Program</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>I Understand</translation>
    </message>
    <message>
        <source>Licence Code</source>
        <translation>Licence code</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>Add Course</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Lcn Wrong.</source>
        <translation>This licence code is not known. Please check it and try again.</translation>
    </message>
    <message>
        <source>Lcn Used.</source>
        <translation>This licence code has already been used.</translation>
    </message>
    <message>
        <source>Lcn Net %1.</source>
        <translation>The course service could not be reached (network error %1). Check your internet connection, then try again.</translation>
    </message>
    <message>
        <source>Lcn Failed %1.</source>
        <translation>The course service could not activate this code (%1). Please try again later.</translation>
    </message>
    <message>
        <source>Lcn Store.</source>
        <translation>The course could not be saved in the library.</translation>
    </message>
    <message>
        <source>Course Folder %1</source>
        <translation>Folder for the files of %1</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>Volume %1%</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <translation>Speed %1</translation>
    </message>
    <message>
        <source>Db Full %1.</source>
        <translation>The disk that holds the program's data (%1) is full, so nothing new can be saved. Your courses still open from what is stored. Free some space on that disk and the program saves again; nothing needs resetting.</translation>
    </message>
    <message>
        <source>Db ReadOnly %1.</source>
        <translation>The program's data folder %1 cannot be written, so nothing new can be saved. Your courses still open from what is stored. Make that folder and its files writable for your user, then start the program again; nothing needs resetting.</translation>
    </message>
    <message>
        <source>Db Report %1.</source>
        <translation>Error %1 occurred while the database was keeping a report.</translation>
    </message>
    <message>
        <source>Reports Waiting %1.</source>
        <translation>%1 reports for the course service wait in memory and are sent while the program runs. Closing the program before they are sent loses them.</translation>
    </message>
    <message>
        <source>Reports Aside.</source>
        <translation>The report is kept in a file beside the database and will be sent.</translation>
    </message>
    <message>
        <source>Reset Loses %1.</source>
        <translation>A reset deletes your library: add your licence codes again afterwards (this computer may use its own codes again). %1 reports not yet sent are kept and sent after the reset; your media files stay.</translation>
    </message>
    <message>
        <source>Reset Drops %1.</source>
        <translation>%1 reports not yet sent cannot be kept outside the database and would be lost with a reset. Reset anyway?</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message>
        <source>Close Anyway</source>
        <translation>Close Anyway</translation>
    </message>
    <message>
        <source>Reports Unsent %1.</source>
        <translation>%1 reports for the course service are not sent yet and could not be saved. Closing now loses them. Free some space or make the data folder writable, then try again.</translation>
    </message>
    <message>
        <source>Captions On</source>
        <translation>Captions on</translation>
    </message>
    <message>
        <source>Captions Off</source>
        <translation>Captions off</translation>
    </message>
    <message>
        <source>Page Stops Playback.</source>
        <translation>Playback stopped while you read. Open the lesson again to continue.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Language Title %1</source>
        <translation>%1 Language</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>DL Retrying %1.</source>
        <translation>The download server cannot be reached right now (network error %1). Check your internet connection; the lesson goes on by itself once it is back.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>Start Exam</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>End Exam</translation>
    </message>
    <message>
        <source>Exam No Connection.</source>
        <translation>The server could not be reached. Check your internet connection, then press Start Exam again.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>The exam time is over; the answers you gave were marked.</translation>
    </message>
    <message>
        <source>Exam No Questions.</source>
        <translation>This exam has no questions yet.</translation>
    </message>
    <message>
        <source>Exam No Options.</source>
        <translation>This question has no options to choose from.</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>Required for the next items</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>Minimum correct: %1%</translation>
    </message>
    <message>
        <source>Exam Duration %1</source>
        <translation>Duration: %1</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>Retake after: %1</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>You answered %1 of %2 questions correctly and reached the minimum mark: passed.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>You answered %1 of %2 questions correctly, below the minimum mark.</translation>
    </message>
    <message>
        <source>Exam Retake In %1.</source>
        <translation>You can take the exam again in %1.</translation>
    </message>
    <message>
        <source>Unit Join</source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>Days %n</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Hours %n</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Minutes %n</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Seconds %n</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Normal Speed</source>
        <translation>Normal speed (Backspace)</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Inhibit Reason</source>
        <translation>Playing a lesson</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Locked Licence.</source>
        <translation>Locked: your licence does not open this lesson yet.</translation>
    </message>
    <message>
        <source>Locked Exam %1.</source>
        <translation>Locked: pass the exam “%1” first.</translation>
    </message>
    <message>
        <source>Watched %1%</source>
        <translation>Watched %1%</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>Watched</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Passed</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>Exam</translation>
    </message>
    <message>
        <source>Text Page</source>
        <translation>Text page</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>locked</translation>
    </message>
    <message>
        <source>Now Open</source>
        <translation>open now</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Expanded</source>
        <translation>expanded</translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation>collapsed</translation>
    </message>
</context>
<context>
    <name>WSide</name>
    <message>
        <source>Side Bar</source>
        <translation>Side bar</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
</context>
<context>
    <name>LTime</name>
    <message>
        <source>Elapsed Time</source>
        <translation>Elapsed time</translation>
    </message>
    <message>
        <source>Remaining Time</source>
        <translation>Remaining time</translation>
    </message>
</context>
<context>
    <name>WKeys</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>Lists and Buttons</source>
        <translation>Lists and Buttons</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>←</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>→</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>↑</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>↓</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Media Play</source>
        <translation>Media Play</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>Play or pause</translation>
    </message>
    <message>
        <source>10 seconds back</source>
        <translation>10 seconds back</translation>
    </message>
    <message>
        <source>10 seconds forward</source>
        <translation>10 seconds forward</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>Louder</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>Quieter</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>Full screen on or off</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>Leave full screen</translation>
    </message>
    <message>
        <source>Play or pause, also from other programs</source>
        <translation>Play or pause, also from other programs</translation>
    </message>
    <message>
        <source>Next control</source>
        <translation>Next control</translation>
    </message>
    <message>
        <source>Previous control</source>
        <translation>Previous control</translation>
    </message>
    <message>
        <source>Row above or below in a list</source>
        <translation>Row above or below in a list</translation>
    </message>
    <message>
        <source>Open the course, segment or item; press the button</source>
        <translation>Open the course, segment or item; press the button</translation>
    </message>
    <message>
        <source>The row's menu</source>
        <translation>The row's menu</translation>
    </message>
    <message>
        <source>Back: close the course or the pane; close the search</source>
        <translation>Back: close the course or the pane; close the search</translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation>This list of keys</translation>
    </message>
    <message>
        <source>Close this list</source>
        <translation>Close this list</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Caption Missing.</source>
        <translation>The caption file is missing or cannot be opened.</translation>
    </message>
    <message>
        <source>Caption Too Large.</source>
        <translation>The caption file is too large to be captions.</translation>
    </message>
    <message>
        <source>Caption Unreadable.</source>
        <translation>The caption file is not WebVTT or SubRip text that can be read.</translation>
    </message>
    <message>
        <source>Caption Empty.</source>
        <translation>The caption file holds no captions.</translation>
    </message>
</context>
<context>
    <name>WTranscript</name>
    <message>
        <source>Transcript</source>
        <translation>Transcript</translation>
    </message>
</context>
<context>
    <name>WHits</name>
    <message>
        <source>Found In Pages %1</source>
        <translation>Said or written in the lessons (%1)</translation>
    </message>
</context>
<context>
    <name>SCourse</name>
    <message>
        <source>Continue %1</source>
        <translation>Continue: %1</translation>
    </message>
</context>
<context>
    <name>MNext</name>
    <message>
        <source>Up Next</source>
        <translation>Up next</translation>
    </message>
    <message>
        <source>Play Now</source>
        <translation>Play now</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>Stay here</translation>
    </message>
    <message>
        <source>Next In %1</source>
        <translation>Starts in %1 s</translation>
    </message>
</context>
</TS>
