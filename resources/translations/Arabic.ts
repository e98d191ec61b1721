<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>تعذّر تشغيل الصوت (خطأ الصوت %1). تأكّد من توصيل جهاز صوت واختياره في الإعدادات، ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>تنزيل الإصدار الجديد</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>لم تجتز الاختبار المطلوب لهذا الجزء.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>تعذّر الوصول إلى الخادم (خطأ الشبكة %1). تحقّق من اتصالك بالإنترنت ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>تعذّر تشغيل هذا الدرس (الخطأ %1). حاول مرة أخرى؛ وإذا تكرر فنزّل الملف من جديد.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>يتوفر إصدار جديد من التطبيق.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>لم يعد هذا الإصدار من التطبيق مدعومًا، يرجى تنزيل الإصدار الجديد وتثبيته.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>التنزيلات محدودة لهذا الحساب. تواصل مع الدعم لمزيد من المعلومات.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>لم يكتمل رفع هذا الملف بعد.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>لا يمكن الوصول إلى هذا المحتوى لأحد الأسباب التالية: عدم اجتياز الاختبار المطلوب، أو عدم دفع الأقساط، أو غير ذلك. تواصل مع الدعم لمزيد من المعلومات.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>لم يُرفع هذا الملف بعد أو حذفه الناشر من الخادم.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>يتطلب تشغيل هذا الملف إصدارًا أحدث من التطبيق.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>مساعدة في الخطأ</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>تعذّر فتح ملف هذا الدرس (الخطأ %1). تأكّد من أن مجلد الدورة ما زال موجودًا، ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>File Parse.</source>
        <translation>حدث خطأ أثناء معالجة الملف. إذا تكرر ذلك، فاحذف الملف ثم نزّله من جديد.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>تعذّرت قراءة ملف هذا الدرس (الخطأ %1). حاول مرة أخرى؛ وإذا تكرر فاحذف الملف ونزّله من جديد.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>حرّر مساحة لا تقل عن %2 ميغابايت على القرص %1.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>تعذّر حفظ الجزء المنزَّل (الخطأ %1). تأكّد من إمكانية الكتابة في مجلد الدورة وأن القرص غير ممتلئ، ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>الانتقال إلى الاختبار</translation>
    </message>
    <message>
        <source>Lcn Offline %1.</source>
        <translation>تعذّر تحديث الدورة لأن الخادم غير متاح (خطأ الشبكة %1). يمكنك متابعة التعلّم دون اتصال؛ وحاول مرة أخرى بعد الاتصال.</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>مساعدة في خطأ الشبكة</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>إعادة التنزيل</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>دعم الدورة</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>حدثت مشكلة (الخطأ %1-%2). حاول مرة أخرى؛ وإذا تكررت فأخبر الدعم بهذا الرقم.</translation>
    </message>
    <message>
        <source>DL Missing %1.</source>
        <translation>هذا الملف غير موجود على خادم التنزيل (الرد %1). حاول مرة أخرى لاحقًا؛ وإذا بقي مفقودًا فاتصل بدعم الدورة.</translation>
    </message>
    <message>
        <source>DL Refused %1.</source>
        <translation>رفض خادم التنزيل الوصول إلى هذا الملف (الرد %1). تحقق من أن دورتك ما زالت فعالة ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Lcn Key.</source>
        <translation>جُدِّد مفتاح الترخيص المحفوظ على هذا الحاسوب ولم يعد يفتح هذه الدورة. أضف رمز الترخيص مرة أخرى عبر «إضافة دورة»: يمكن لهذا الحاسوب استخدام رمزه من جديد، ويبقى تقدّمك محفوظًا.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>تعذّر فتح قاعدة بيانات البرنامج. تأكّد من أن مجلد البيانات قابل للكتابة، ثم أعد تشغيل البرنامج.</translation>
    </message>
    <message>
        <source>Db Aside %1.</source>
        <translation>كانت قاعدة بيانات البرنامج تالفة فنُقلت جانبًا باسم %1. وأُنشئت قاعدة بيانات جديدة: أضف دوراتك من جديد.</translation>
    </message>
    <message>
        <source>Db ReadOnly.</source>
        <translation>لا يمكن الكتابة في قاعدة بيانات البرنامج: لن يُحفظ التقدّم ولا التنزيلات ولا الإعدادات. تأكّد من أن مجلد البيانات قابل للكتابة، ثم أعد تشغيل البرنامج.</translation>
    </message>
    <message>
        <source>Key Renewed.</source>
        <translation>كان ملف مفتاح البرنامج تالفًا فأُنشئ مفتاح جديد. يجب تفعيل دوراتك من جديد.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>فهمت</translation>
    </message>
    <message>
        <source>Db Full.</source>
        <translation>القرص الذي يحمل بيانات البرنامج ممتلئ: لن يُحفظ التقدّم ولا التنزيلات ولا الإعدادات حتى تتوفر مساحة. ما زالت دوراتك تُفتح. حرّر بعض المساحة على ذلك القرص؛ لا حاجة إلى إعادة التعيين.</translation>
    </message>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>مساعدة الشبكة</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>الشريط الجانبي</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>تشغيل/إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>موضع التشغيل</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>كتم/إلغاء الكتم</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>الصوت</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>الصوت %1%</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>دائمًا في المقدمة</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>ملء الشاشة</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>الحجم العادي</translation>
    </message>
    <message>
        <source>Web Site</source>
        <translation>يفتح الموقع</translation>
    </message>
    <message>
        <source>Title Bar</source>
        <translation>شريط العنوان</translation>
    </message>
</context>
<context>
    <name>WLogo</name>
    <message>
        <source>Version </source>
        <translation>الإصدار </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>إظهار/إخفاء الشريط الجانبي</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation>لا يوجد جهاز صوت: التشغيل بدون صوت</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>المشغل</translation>
    </message>
    <message>
        <source>Player Controls</source>
        <translation>أدوات التشغيل</translation>
    </message>
    <message>
        <source>Player Value</source>
        <translation>آخر تغيير</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>العودة إلى الدورات</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>إغلاق البحث</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>No Match %1.</source>
        <translation>لا شيء يطابق «%1».</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>قائمة الدورات</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>التنزيلات المجدولة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>إضافة دورة</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>لا تحتوي مكتبتك على دورات بعد. أضف دورة برمز الترخيص الذي استلمته.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>مساعدة الإعدادات</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>الإعدادات العامة</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>متابعة التشغيل من الموضع السابق عند بدء الفيديو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>الإيقاف والاستئناف عند تغيير النافذة النشطة</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>التنزيل الليلي</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من الساعة</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>حتى الساعة</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>يجب أن يبقى البرنامج مفتوحًا خلال هذه الفترة.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>إعدادات الشبكة</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>التخزين المؤقت</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>تنزيل الملف منخفض التعقيد</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>إعدادات الفيديو</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>عرض الفيديو باستخدام معالج الرسوميات</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>الجودة</translation>
    </message>
    <message>
        <source>High</source>
        <translation>عالية</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسطة</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>منخفضة</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>إعدادات الصوت</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>الإخراج</translation>
    </message>
    <message>
        <source>No Sound Device.</source>
        <translation>لم يُعثر على جهاز لإخراج الصوت؛ يجري التشغيل دون صوت.</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع العينة</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>معدل العينة</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صوت أحادي</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>تضخيم الصوت</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>إعادة تعيين قاعدة بيانات البرنامج</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>لاحقًا</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>إعادة التشغيل</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>تُطبَّق اللغة الجديدة بعد إعادة تشغيل البرنامج. هل تريد إعادة التشغيل الآن؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>إعادة تعيين البرنامج تحذف جميع الدورات المسجلة (أضف رموز تراخيصها مرة أخرى بعدها)، لكنها لا تحذف الملفات. تُحفظ التقارير غير المرسلة. هل أنت متأكد من إعادة تعيين البرنامج؟</translation>
    </message>
    <message>
        <source>Reset DB</source>
        <translation>إعادة تعيين البرنامج</translation>
    </message>
    <message>
        <source>Caption Settings</source>
        <translation>إعدادات الترجمة</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>الترجمة</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Caption Size</source>
        <translation>حجم الترجمة</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>صغير</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>كبير</translation>
    </message>
    <message>
        <source>Next Countdown</source>
        <translation>العد التنازلي للدرس التالي</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغيير موقع التخزين</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>اختر موقعاً جديداً</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>حذف الدورة لا يحذف ملفاتها. هل أنت متأكد من حذف %1؟</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>هل أنت متأكد من حذف ملفات %1؟</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف الدورة</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف الملفات</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحة التنزيل</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>عرض موقع التخزين</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>صفحة دعم الحزمة</translation>
    </message>
    <message>
        <source>Continue %1</source>
        <translation>متابعة: %1</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>إضافة إلى قائمة التنزيل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>هل أنت متأكد من حذف ملف %1؟</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف الملف</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>قائمة التنزيل</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;لم تتم إضافة أي ملف إلى قائمة التنزيل.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;لإضافة ملف إلى قائمة التنزيل، انقر عليه بزر الفأرة الأيمن واختر إضافة إلى قائمة التنزيل.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>مساعدة التنزيل</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;التنزيل المجدول معطل.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;لتفعيل التنزيل المجدول، حدد وقت بدء التنزيل وانتهائه في إعدادات البرنامج.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>إيقاف/تنزيل</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>إعادة ضبط الأخطاء</translation>
    </message>
    <message>
        <source>Clear Finished</source>
        <translation>مسح المكتملة</translation>
    </message>
    <message>
        <source>Download Already %1.</source>
        <translation>موجود مسبقًا في قائمة التنزيل: %1</translation>
    </message>
    <message>
        <source>Download Added %1.</source>
        <translation>أُضيف إلى التنزيلات: %1</translation>
    </message>
    <message>
        <source>Download Added Off.</source>
        <translation>التنزيل المجدول متوقف: حدّد ساعاته في الإعدادات.</translation>
    </message>
    <message>
        <source>Download Added Paused.</source>
        <translation>قائمة التنزيل متوقفة مؤقتًا.</translation>
    </message>
    <message>
        <source>Download Added Later %1.</source>
        <translation>يبدأ التنزيل عند %1.</translation>
    </message>
    <message>
        <source>Download Off.</source>
        <translation>في الانتظار: التنزيل المجدول متوقف</translation>
    </message>
    <message>
        <source>Download Paused.</source>
        <translation>متوقف مؤقتًا</translation>
    </message>
    <message>
        <source>Download Later %1.</source>
        <translation>في الانتظار: يبدأ عند %1</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Course Missing.</source>
        <translation>لم تعد دورة هذا الملف موجودة في المكتبة.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>التنزيلات محدودة لهذا الحساب. تواصل مع الدعم لمزيد من المعلومات.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>لا يمكن الوصول إلى هذا المحتوى لأحد الأسباب: عدم اجتياز الاختبار المطلوب، أو عدم دفع الأقساط، أو... تواصل مع الدعم لمزيد من المعلومات.</translation>
    </message>
    <message>
        <source>Download Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>File Format %1.</source>
        <translation>الملف الموجود على القرص ليس ملف وسائط لهذا البرنامج (الصيغة %1). احذفه لتنزيله من جديد.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>تعذّر فتح الملف (الخطأ %1). تأكّد من أن مجلد الدورة ما زال موجودًا، ثم اضغط «إعادة ضبط الأخطاء».</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>لا توجد مساحة كافية على القرص لحفظ الملف.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>تعذّر حفظ الملف (الخطأ %1). تأكّد من إمكانية الكتابة في مجلد الدورة، ثم اضغط «إعادة ضبط الأخطاء».</translation>
    </message>
    <message>
        <source>DL Space Act.</source>
        <translation>حرّر بعض المساحة على القرص ثم اضغط «إعادة ضبط الأخطاء».</translation>
    </message>
    <message>
        <source>DL Moved.</source>
        <translation>يواصل خادم التنزيل إحالة هذا الملف إلى مكان آخر. حاول لاحقًا عبر «إعادة ضبط الأخطاء».</translation>
    </message>
    <message>
        <source>DL Missing.</source>
        <translation>هذا الملف غير موجود على خادم التنزيل. حاول مرة أخرى لاحقًا؛ وإذا بقي مفقودًا فاتصل بدعم الدورة.</translation>
    </message>
    <message>
        <source>DL Refused.</source>
        <translation>رفض خادم التنزيل الوصول إلى هذا الملف. تحقق من أن دورتك ما زالت فعالة.</translation>
    </message>
    <message>
        <source>DL Status %1.</source>
        <translation>ردّ خادم التنزيل بالخطأ %1. حاول لاحقًا عبر «إعادة ضبط الأخطاء».</translation>
    </message>
    <message>
        <source>DL Gone.</source>
        <translation>حُذف الملف أثناء تنزيله. اضغط «إعادة ضبط الأخطاء» لتنزيله من جديد.</translation>
    </message>
    <message>
        <source>Download Queued.</source>
        <translation>في الانتظار</translation>
    </message>
    <message>
        <source>Download Busy %1.</source>
        <translation>جارٍ التنزيل: %1</translation>
    </message>
    <message>
        <source>Download Left %1.</source>
        <translation>متبقٍ %1</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 ميغابايت/ث</translation>
    </message>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 كيلوبايت/ث</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 ث</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 د</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 س %2 د</translation>
    </message>
    <message>
        <source>Download Done.</source>
        <translation>اكتمل: الملف على قرصك</translation>
    </message>
    <message>
        <source>Download Failed.</source>
        <translation>فشل</translation>
    </message>
    <message>
        <source>Download Clear</source>
        <translation>إزالة من القائمة</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>DB %1 Error.</source>
        <translation>تعذّرت قراءة بيانات البرنامج أو حفظها (خطأ قاعدة البيانات %1). إعادة تعيين البرنامج تحل ذلك عادةً؛ أدخل رموز الترخيص مرة أخرى بعدها.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>لم ينتهِ الاختبار بعد.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>زيادة سرعة التشغيل تزيد عبء المعالجة بالنسبة نفسها، وقد تسبب انقطاعاً في التشغيل على الأجهزة ذات المعالج الضعيف.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>إعادة تعيين البرنامج</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>فهمت</translation>
    </message>
    <message>
        <source>Licence Code</source>
        <translation>رمز الترخيص</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>إضافة دورة</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>تفعيل</translation>
    </message>
    <message>
        <source>Lcn Wrong.</source>
        <translation>رمز الترخيص هذا غير معروف. يرجى التحقق منه والمحاولة مرة أخرى.</translation>
    </message>
    <message>
        <source>Lcn Used.</source>
        <translation>تم استخدام رمز الترخيص هذا من قبل.</translation>
    </message>
    <message>
        <source>Lcn Net %1.</source>
        <translation>تعذّر الوصول إلى خدمة الدورات (خطأ الشبكة %1). تحقّق من اتصالك بالإنترنت ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Lcn Failed %1.</source>
        <translation>تعذّر على خدمة الدورات تفعيل هذا الرمز (%1). يرجى المحاولة لاحقاً.</translation>
    </message>
    <message>
        <source>Lcn Store.</source>
        <translation>تعذّر حفظ الدورة في المكتبة.</translation>
    </message>
    <message>
        <source>Course Folder %1</source>
        <translation>مجلد ملفات %1</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>الصوت %1%</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <translation>السرعة %1</translation>
    </message>
    <message>
        <source>Db Full %1.</source>
        <translation>القرص الذي يحمل بيانات البرنامج (%1) ممتلئ، فلا يمكن حفظ أي جديد. ما زالت دوراتك تُفتح مما هو محفوظ. حرّر بعض المساحة على ذلك القرص فيعود البرنامج إلى الحفظ؛ لا حاجة إلى إعادة التعيين.</translation>
    </message>
    <message>
        <source>Db ReadOnly %1.</source>
        <translation>لا يمكن الكتابة في مجلد بيانات البرنامج %1، فلا يمكن حفظ أي جديد. ما زالت دوراتك تُفتح مما هو محفوظ. اجعل ذلك المجلد وملفاته قابلة للكتابة لمستخدمك، ثم أعد تشغيل البرنامج؛ لا حاجة إلى إعادة التعيين.</translation>
    </message>
    <message>
        <source>Db Report %1.</source>
        <translation>حدث الخطأ %1 أثناء حفظ تقرير في قاعدة البيانات.</translation>
    </message>
    <message>
        <source>Reports Waiting %1.</source>
        <translation>%1 من التقارير لخدمة الدورات تنتظر في الذاكرة وتُرسل ما دام البرنامج يعمل. إغلاق البرنامج قبل إرسالها يُضيّعها.</translation>
    </message>
    <message>
        <source>Reports Aside.</source>
        <translation>حُفظ التقرير في ملف بجانب قاعدة البيانات وسيُرسل.</translation>
    </message>
    <message>
        <source>Reset Loses %1.</source>
        <translation>إعادة التعيين تحذف مكتبتك: أضف رموز تراخيصك مرة أخرى بعدها (يمكن لهذا الحاسوب استخدام رموزه من جديد). %1 من التقارير غير المرسلة تُحفظ وتُرسل بعد إعادة التعيين؛ وتبقى ملفات الوسائط.</translation>
    </message>
    <message>
        <source>Reset Drops %1.</source>
        <translation>لا يمكن حفظ %1 من التقارير غير المرسلة خارج قاعدة البيانات، وستضيع مع إعادة التعيين. هل تريد إعادة التعيين رغم ذلك؟</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>حاول مجددًا</translation>
    </message>
    <message>
        <source>Close Anyway</source>
        <translation>أغلق رغم ذلك</translation>
    </message>
    <message>
        <source>Reports Unsent %1.</source>
        <translation>%1 من التقارير لخدمة الدورات لم تُرسل بعد وتعذّر حفظها. الإغلاق الآن يُضيّعها. حرّر بعض المساحة أو اجعل مجلد البيانات قابلًا للكتابة، ثم حاول مجددًا.</translation>
    </message>
    <message>
        <source>Captions On</source>
        <translation>الترجمة مفعّلة</translation>
    </message>
    <message>
        <source>Captions Off</source>
        <translation>الترجمة متوقفة</translation>
    </message>
    <message>
        <source>Page Stops Playback.</source>
        <translation>توقف التشغيل أثناء القراءة. افتح الدرس مرة أخرى للمتابعة.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Language Title %1</source>
        <translation>لغة %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختيار</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>DL Retrying %1.</source>
        <translation>يتعذّر الوصول إلى خادم التنزيل حاليًا (خطأ الشبكة %1). تحقّق من اتصالك بالإنترنت؛ سيستمر الدرس تلقائيًا عند عودة الاتصال.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>ابدأ الاختبار</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>إنهاء الاختبار</translation>
    </message>
    <message>
        <source>Exam No Connection.</source>
        <translation>تعذّر الاتصال بالخادم. تحقّق من اتصالك بالإنترنت ثم اضغط «ابدأ الاختبار» مرة أخرى.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>انتهى وقت الاختبار؛ صُحّحت الإجابات التي قدّمتها.</translation>
    </message>
    <message>
        <source>Exam No Questions.</source>
        <translation>لا يحتوي هذا الاختبار على أسئلة بعد.</translation>
    </message>
    <message>
        <source>Exam No Options.</source>
        <translation>لا توجد خيارات لهذا السؤال.</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>تم اجتيازه</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>مطلوب لفتح الدروس التالية</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>الحد الأدنى للإجابات الصحيحة: %1%</translation>
    </message>
    <message>
        <source>Exam Duration %1</source>
        <translation>مدة الاختبار: %1</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>الإعادة بعد: %1</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>أجبت إجابة صحيحة عن %1 من %2 من الأسئلة وبلغت الحد الأدنى: نجحت.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>أجبت إجابة صحيحة عن %1 من %2 من الأسئلة، وهذا دون الحد الأدنى.</translation>
    </message>
    <message>
        <source>Exam Retake In %1.</source>
        <translation>يمكنك إعادة الاختبار بعد %1.</translation>
    </message>
    <message>
        <source>Unit Join</source>
        <translation> و</translation>
    </message>
    <message numerus="yes">
        <source>Days %n</source>
        <translation>
            <numerusform>%n يوم</numerusform>
            <numerusform>يوم واحد</numerusform>
            <numerusform>يومان</numerusform>
            <numerusform>%n أيام</numerusform>
            <numerusform>%n يومًا</numerusform>
            <numerusform>%n يوم</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Hours %n</source>
        <translation>
            <numerusform>%n ساعة</numerusform>
            <numerusform>ساعة واحدة</numerusform>
            <numerusform>ساعتان</numerusform>
            <numerusform>%n ساعات</numerusform>
            <numerusform>%n ساعة</numerusform>
            <numerusform>%n ساعة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Minutes %n</source>
        <translation>
            <numerusform>%n دقيقة</numerusform>
            <numerusform>دقيقة واحدة</numerusform>
            <numerusform>دقيقتان</numerusform>
            <numerusform>%n دقائق</numerusform>
            <numerusform>%n دقيقة</numerusform>
            <numerusform>%n دقيقة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Seconds %n</source>
        <translation>
            <numerusform>%n ثانية</numerusform>
            <numerusform>ثانية واحدة</numerusform>
            <numerusform>ثانيتان</numerusform>
            <numerusform>%n ثوانٍ</numerusform>
            <numerusform>%n ثانية</numerusform>
            <numerusform>%n ثانية</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Normal Speed</source>
        <translation>السرعة العادية (Backspace)</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Inhibit Reason</source>
        <translation>جارٍ تشغيل درس</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Locked Licence.</source>
        <translation>مقفل: ترخيصك لا يفتح هذا الدرس بعد.</translation>
    </message>
    <message>
        <source>Locked Exam %1.</source>
        <translation>مقفل: اجتز الاختبار «%1» أولًا.</translation>
    </message>
    <message>
        <source>Watched %1%</source>
        <translation>تمت مشاهدة %1٪</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>تمت المشاهدة</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>تمت القراءة</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>ناجح</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Video</source>
        <translation>فيديو</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>صوت</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>اختبار</translation>
    </message>
    <message>
        <source>Text Page</source>
        <translation>صفحة نصية</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>مقفل</translation>
    </message>
    <message>
        <source>Now Open</source>
        <translation>مفتوح الآن</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Expanded</source>
        <translation>مفتوح</translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation>مطوي</translation>
    </message>
</context>
<context>
    <name>WSide</name>
    <message>
        <source>Side Bar</source>
        <translation>الشريط الجانبي</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Speed</source>
        <translation>السرعة</translation>
    </message>
</context>
<context>
    <name>LTime</name>
    <message>
        <source>Elapsed Time</source>
        <translation>الوقت المنقضي</translation>
    </message>
    <message>
        <source>Remaining Time</source>
        <translation>الوقت المتبقي</translation>
    </message>
</context>
<context>
    <name>WKeys</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>اختصارات لوحة المفاتيح</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>التشغيل</translation>
    </message>
    <message>
        <source>Lists and Buttons</source>
        <translation>القوائم والأزرار</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>المساعدة</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>مسافة</translation>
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
        <translation>مفتاح تشغيل الوسائط</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>تشغيل أو إيقاف مؤقت</translation>
    </message>
    <message>
        <source>10 seconds back</source>
        <translation>١٠ ثوانٍ إلى الخلف</translation>
    </message>
    <message>
        <source>10 seconds forward</source>
        <translation>١٠ ثوانٍ إلى الأمام</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>صوت أعلى</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>صوت أخفض</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>أسرع</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>أبطأ</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>ملء الشاشة أو الخروج منه</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>الخروج من ملء الشاشة</translation>
    </message>
    <message>
        <source>Play or pause, also from other programs</source>
        <translation>تشغيل أو إيقاف مؤقت، حتى من برامج أخرى</translation>
    </message>
    <message>
        <source>Next control</source>
        <translation>العنصر التالي</translation>
    </message>
    <message>
        <source>Previous control</source>
        <translation>العنصر السابق</translation>
    </message>
    <message>
        <source>Row above or below in a list</source>
        <translation>الصف السابق أو التالي في القائمة</translation>
    </message>
    <message>
        <source>Open the course, segment or item; press the button</source>
        <translation>فتح الدورة أو الفصل أو الدرس؛ ضغط الزر</translation>
    </message>
    <message>
        <source>The row's menu</source>
        <translation>قائمة الصف</translation>
    </message>
    <message>
        <source>Back: close the course or the pane; close the search</source>
        <translation>رجوع: إغلاق الدورة أو اللوحة؛ إغلاق البحث</translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation>قائمة المفاتيح هذه</translation>
    </message>
    <message>
        <source>Close this list</source>
        <translation>إغلاق هذه القائمة</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Caption Missing.</source>
        <translation>ملف الترجمة مفقود أو لا يمكن فتحه.</translation>
    </message>
    <message>
        <source>Caption Too Large.</source>
        <translation>ملف الترجمة أكبر من أن يكون ترجمة.</translation>
    </message>
    <message>
        <source>Caption Unreadable.</source>
        <translation>ملف الترجمة ليس نص WebVTT أو SubRip قابلًا للقراءة.</translation>
    </message>
    <message>
        <source>Caption Empty.</source>
        <translation>ملف الترجمة لا يحتوي على أي ترجمة.</translation>
    </message>
</context>
<context>
    <name>WTranscript</name>
    <message>
        <source>Transcript</source>
        <translation>النص المكتوب</translation>
    </message>
</context>
<context>
    <name>WHits</name>
    <message>
        <source>Found In Pages %1</source>
        <translation>في نصوص الدروس وكلامها (%1)</translation>
    </message>
</context>
<context>
    <name>SCourse</name>
    <message>
        <source>Continue %1</source>
        <translation>متابعة: %1</translation>
    </message>
</context>
<context>
    <name>MNext</name>
    <message>
        <source>Up Next</source>
        <translation>التالي</translation>
    </message>
    <message>
        <source>Play Now</source>
        <translation>تشغيل الآن</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>البقاء هنا</translation>
    </message>
    <message>
        <source>Next In %1</source>
        <translation>يبدأ خلال %1 ث</translation>
    </message>
</context>
</TS>
