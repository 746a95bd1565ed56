import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { Base64ImageTab } from "./conversion/Base64ImageTab";
import { Base64TextTab } from "./conversion/Base64TextTab";
import { WidthTab } from "./conversion/WidthTab";

function ConversionPage() {
  return (
    <Tabs defaultValue="text" className="flex h-full flex-col p-10">
      <TabsList className="grid w-1/2 grid-cols-3">
        <TabsTrigger value="text">Base64文本</TabsTrigger>
        <TabsTrigger value="image">Base64图片</TabsTrigger>
        <TabsTrigger value="halftofull">全角/半角</TabsTrigger>
      </TabsList>
      <TabsContent value="text" className="min-h-0 flex-1">
        <Base64TextTab />
      </TabsContent>
      <TabsContent value="image" className="min-h-0 flex-1">
        <Base64ImageTab />
      </TabsContent>
      <TabsContent value="halftofull" className="min-h-0 flex-1">
        <WidthTab />
      </TabsContent>
    </Tabs>
  );
}

export default ConversionPage;
